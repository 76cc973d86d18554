/// An error.
#[derive(Debug)]
#[non_exhaustive]
pub(crate) enum E {
    /// first
    #[error("first: {source}")]
    First { #[source] source: Box<dyn std::error::Error + Send + Sync + 'static> },
    #[error("raw {}", r#"x{}"#)] Second(u8),
}
