use std::io;

use zorvel::Error;

#[derive(Debug, Error)]
#[error("from on the struct")]
#[from]
pub struct FromOnStruct(io::Error);

#[derive(Debug, Error)]
#[source]
pub enum SourceOnEnum {
    #[error("a")]
    A(#[source] io::Error),
}

#[derive(Debug, Error)]
pub enum BacktraceOnVariant {
    #[error("b")]
    #[backtrace]
    B,
}

// With several, `#[from]` is reported first, then `#[source]`, then `#[backtrace]`.
#[derive(Debug, Error)]
#[error("several")]
#[backtrace]
#[source]
#[from]
pub struct Several;

#[derive(Debug, Error)]
#[error("several")]
#[backtrace]
#[source]
pub struct SourceBeforeBacktrace;

#[derive(Debug, Error)]
#[error("message on a field")]
pub struct MessageOnField {
    #[error("field")]
    inner: io::Error,
}

#[derive(Debug, Error)]
pub enum TransparentOnField {
    #[error("variant")]
    V(#[error(transparent)] io::Error),
}

fn main() {
    let _: Box<dyn std::error::Error> = Box::new(Several);
    let _ = SourceOnEnum::A(io::Error::other("x")).to_string();
}
