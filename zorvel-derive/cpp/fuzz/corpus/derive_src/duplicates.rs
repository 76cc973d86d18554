#[error("a")] #[error("b")] struct S;
