use std::io;

use zorvel::Error;

// Only the first error is reported: the misplaced `#[source]` on the struct, not the message on
// a field, nor `#[from]` beside another source.
#[derive(Debug, Error)]
#[error("several")]
#[source]
pub struct Several {
    #[error("on a field")]
    a: io::Error,
    #[from]
    b: io::Error,
    #[source]
    c: io::Error,
}

// Attributes are read in order, so the first field's fault wins over the second's.
#[derive(Debug, Error)]
pub enum FieldsInOrder {
    #[error("first variant")]
    First(
        #[source]
        #[source]
        io::Error,
        #[from]
        #[from]
        io::Error,
    ),
    #[error(transparent)]
    #[error(transparent)]
    Second(io::Error),
}

fn main() {}
