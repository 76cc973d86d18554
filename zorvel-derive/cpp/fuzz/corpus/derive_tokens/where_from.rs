#[error("x")] struct S<T> where T: Clone { #[from] inner: Option<T> }
