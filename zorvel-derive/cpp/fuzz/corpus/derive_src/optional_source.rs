#[error("x")] struct S<E> { source: Option<E> }
