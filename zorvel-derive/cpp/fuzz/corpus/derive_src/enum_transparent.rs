enum E { #[error("a")] A, #[error(transparent)] B(std::io::Error) }
