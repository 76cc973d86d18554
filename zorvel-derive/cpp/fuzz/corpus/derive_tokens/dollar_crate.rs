enum E<T: $crate::Tr + Debug> { #[error("{}: {0}", $crate::describe(.0))] A(T), #[error("inner")] B(#[from] $crate::Inner), #[error(transparent)] C(#[backtrace] $crate::Wrapped<T>) }
