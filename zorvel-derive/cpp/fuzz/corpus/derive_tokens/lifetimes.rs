#[error("{a}")] struct S<'a, T: 'a + ?Sized, const N: usize = 3> { #[source] a: &'a dyn Error, b: [T; N] }
