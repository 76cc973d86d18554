// Shapes whose whole expansion is pinned in shapes.expanded.rs.
use std::backtrace::Backtrace;
use std::path::PathBuf;
use zorvel::Error;

#[derive(Debug, Error)]
pub enum DataError {
    #[error("disconnected")]
    Disconnect(#[from] std::io::Error),
    #[error("invalid header (expected {expected:?}, found {found:?})")]
    InvalidHeader { expected: String, found: String },
    #[error("{} bytes", .0.len())]
    Short(Vec<u8>),
    #[error(transparent)]
    Other(Box<dyn std::error::Error + Send + Sync>),
}

#[derive(Debug, Error)]
#[error("io error: {0}")]
pub struct IoError(#[from] std::io::Error);

#[derive(Debug, Error)]
#[error("cannot read {path}: {code:#x}")]
pub struct ReadError {
    path: PathBuf,
    code: u32,
    source: Option<std::io::Error>,
}

#[derive(Debug, Error)]
#[error(transparent)]
pub struct Wrapper<E>(E);

#[derive(Debug, Error)]
#[error("{value:?} after {0}", value = .1)]
pub struct Generic<'a, T, const N: usize>(&'a str, T)
where
    T: Clone;

#[derive(Debug, Error)]
#[error("traced")]
pub struct Traced {
    #[from]
    source: std::fmt::Error,
    backtrace: Backtrace,
}

#[derive(Debug, Error)]
pub enum Provided<E> {
    #[error("a")]
    A { source: E, backtrace: Backtrace },
    #[error("b")]
    B(#[from] #[backtrace] std::fmt::Error),
    #[error("c")]
    C,
}

#[derive(Debug, Error)]
#[error("first")]
#[error("second")]
pub struct Rejected<T: Clone>(T);
