use zorvel::Error;

#[derive(Debug, Error)]
#[error("{")]
pub struct LoneBrace;

#[derive(Debug, Error)]
#[error("{0:")]
pub struct UnclosedSpec(u8);

#[derive(Debug, Error)]
#[error("value {}")]
pub struct MissingArgument(u8);

#[derive(Debug, Error)]
#[error("{unknown}")]
pub struct UnknownName {
    known: u8,
}

fn main() {}
