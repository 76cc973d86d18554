//! Backtrace fields where the compiler does not offer the provide API (a stable compiler
//! without RUSTC_BOOTSTRAP): the types compile and `From` captures the backtrace, while no
//! `provide` method is written, since it would name the unstable `Request`.
#![cfg(not(zorvel_nightly))]

use std::backtrace::Backtrace;
use std::error::Error as _;
use std::io;

use zorvel::Error;

#[derive(Debug, Error)]
#[error("parse failed at {offset}")]
pub struct ParseFailed {
    offset: usize,
    backtrace: Backtrace,
}

#[derive(Debug, Error)]
#[error("cannot load")]
pub struct Load {
    #[from]
    source: io::Error,
    #[backtrace]
    trace: Option<Backtrace>,
}

#[derive(Debug, Error)]
pub enum Store {
    #[error("io")]
    Io(
        #[from]
        #[backtrace]
        io::Error,
    ),
    #[error("parse")]
    Parse {
        #[from]
        source: ParseFailed,
        backtrace: Backtrace,
    },
    #[error(transparent)]
    Forwarding(#[backtrace] Load),
}

#[test]
fn backtrace_fields_without_the_provide_api() {
    let error = ParseFailed {
        offset: 7,
        backtrace: Backtrace::capture(),
    };
    assert_eq!(error.to_string(), "parse failed at 7");

    let error = Load::from(io::Error::other("denied"));
    assert!(error.trace.is_some(), "From captures the backtrace");
    assert_eq!(error.source().unwrap().to_string(), "denied");

    let error = Store::from(ParseFailed {
        offset: 1,
        backtrace: Backtrace::capture(),
    });
    assert_eq!(error.to_string(), "parse");
    assert_eq!(error.source().unwrap().to_string(), "parse failed at 1");
    let error = Store::Forwarding(Load::from(io::Error::other("gone")));
    assert_eq!(error.to_string(), "cannot load");
    assert_eq!(error.source().unwrap().to_string(), "gone");
    assert_eq!(Store::from(io::Error::other("x")).to_string(), "io");
}
