#[error(transparent)] struct S<T>(T);
