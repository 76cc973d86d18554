use std::backtrace::Backtrace;
use std::error::Error as _;
use std::io;

use zorvel::Error;

// One attribute twice on one field, or in one list.
#[derive(Debug, Error)]
#[error("two sources")]
pub struct TwoSourceAttrs {
    #[source]
    #[source]
    cause: io::Error,
}

#[derive(Debug, Error)]
#[error("two backtraces")]
pub struct TwoBacktraceAttrs {
    #[backtrace]
    #[backtrace]
    trace: Backtrace,
}

#[derive(Debug, Error)]
#[error("two froms")]
pub struct TwoFromAttrs(
    #[from]
    #[from]
    io::Error,
);

#[derive(Debug, Error)]
#[error(transparent)]
#[error(transparent)]
pub struct TwoTransparent(io::Error);

#[derive(Debug, Error)]
#[error("first")]
#[error("second")]
pub struct TwoMessages;

// The same attribute on two fields of one list.
#[derive(Debug, Error)]
#[error("sources on two fields")]
pub struct SourceOnTwoFields {
    #[source]
    a: io::Error,
    #[source]
    b: io::Error,
}

#[derive(Debug, Error)]
pub enum FromOnTwoFields {
    #[error("froms on two fields")]
    Both(#[from] io::Error, #[from] std::fmt::Error),
}

#[derive(Debug, Error)]
#[error("backtraces on two fields")]
pub struct BacktraceOnTwoFields {
    #[backtrace]
    a: Backtrace,
    #[backtrace]
    b: Backtrace,
}

fn main() {
    // The fallback impls keep the rest of the crate free of follow-on errors.
    let e = TwoMessages;
    let _ = e.to_string();
    let _ = e.source();
    let _: Box<dyn std::error::Error> = Box::new(TwoMessages);
    fn convert() -> Result<(), Box<dyn std::error::Error>> {
        Err(TwoMessages)?
    }
    let _ = convert();
}
