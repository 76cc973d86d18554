use std::error::Error as _;
use std::io;

use zorvel::Error;

#[derive(Debug, Error)]
#[error(transparent)]
#[error("and a message")]
pub struct Both(io::Error);

// The enum's message is copied into the variant, which then has both.
#[derive(Debug, Error)]
#[error("enum message")]
pub enum InheritedBoth {
    #[error(transparent)]
    V(io::Error),
}

#[derive(Debug, Error)]
#[error(transparent)]
pub struct TwoFields(io::Error, io::Error);

#[derive(Debug, Error)]
#[error(transparent)]
pub struct NoField;

#[derive(Debug, Error)]
pub enum VariantWithoutField {
    #[error(transparent)]
    Empty,
}

#[derive(Debug, Error)]
#[error(transparent)]
pub struct WithSource(#[source] io::Error);

#[derive(Debug, Error)]
pub enum VariantWithSource {
    #[error(transparent)]
    V {
        #[source]
        inner: io::Error,
    },
}

fn main() {
    let e = TwoFields(io::Error::other("a"), io::Error::other("b"));
    let _ = e.to_string();
    let _ = e.source();
    fn convert() -> Result<(), Box<dyn std::error::Error>> {
        Err(NoField)?
    }
    let _ = convert();
}
