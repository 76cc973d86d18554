use std::backtrace::Backtrace;
use std::io;

use zorvel::Error;

#[derive(Debug, Error)]
#[error("from and source on different fields")]
pub struct FromNotSource {
    #[source]
    a: io::Error,
    #[from]
    b: io::Error,
}

#[derive(Debug, Error)]
#[error("from with another field")]
pub struct FromWithOtherField {
    #[from]
    source: io::Error,
    context: String,
}

#[derive(Debug, Error)]
pub enum FromWithBacktraceAndMore {
    // A backtrace field is allowed beside the `#[from]` field, but nothing more.
    #[error("from, backtrace and another field")]
    V(#[from] io::Error, Backtrace, u8),
}

#[derive(Debug, Error)]
#[error("from that is its own backtrace, beside a backtrace")]
pub struct FromIsBacktrace(
    #[from]
    #[backtrace]
    io::Error,
    Backtrace,
);

#[derive(Debug, Error)]
pub enum SameFromType {
    #[error("first")]
    First(#[from] io::Error),
    #[error("second")]
    Second {
        #[from]
        source: io::Error,
    },
}

fn main() {
    let _ = SameFromType::First(io::Error::other("x")).to_string();
}
