struct S { #[error(transparent)] a: E }
