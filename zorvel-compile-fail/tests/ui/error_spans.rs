// A compile error of the derive is reported over the whole node at fault: the start span and
// the end span both cross the bridge, for a node on one line and for one over several.
use zorvel::Error;

#[derive(Debug, Error)]
#[error("first")]
#[error("second")]
pub struct Twice;

#[derive(Error)]
#[error("a union")]
pub union Either {
    small: u8,
    large: u64,
}

// Tokens substituted by `macro_rules!` keep the spans of the invocation.
macro_rules! twice {
    ($name:ident, $first:literal, $second:literal) => {
        #[derive(Debug, Error)]
        #[error($first)]
        #[error($second)]
        pub struct $name;
    };
}

twice!(Again, "one", "two");

fn main() {}
