#[error("{0:?}")] struct S(HashMap<String, Vec<Option<Box<dyn Fn(&[u8]) -> Result<(), E> + Send>>>>);
