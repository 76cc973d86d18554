#[error("x")] struct S { #[from] source: E, #[backtrace] backtrace: Option<Backtrace> }
