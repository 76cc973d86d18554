//! Error types as a library writes them: a `#![no_std]` crate, built against `zorvel` without
//! its `std` feature, and error enums written by exported `macro_rules!` macros that name the
//! library's own items as `$crate::...`, expanded in the crates that call them.
#![no_std]

use core::fmt::{self, Debug, Display};

use zorvel::Error;

#[derive(Debug, Error)]
#[error("the buffer holds {needed} bytes at most, not {got}")]
pub struct Overflow {
    pub needed: usize,
    pub got: usize,
}

#[derive(Debug, Error)]
pub enum DecodeError {
    #[error("cannot decode")]
    Overflow(#[from] Overflow),
    #[error(transparent)]
    Format(#[from] fmt::Error),
    #[error("bad tag {tag:#04x} ({})", .source)]
    Tag {
        tag: u8,
        #[source]
        source: Overflow,
    },
}

/// A source and a message of a type parameter.
#[derive(Debug, Error)]
#[error("{context}: {source}")]
pub struct Context<C: Display + Debug, E> {
    pub context: C,
    pub source: E,
}

#[derive(Debug, Error)]
#[error(transparent)]
pub struct Opaque<E>(#[from] pub E);

/// A bound that the exported macros name as `$crate::Tag`.
pub trait Tag {
    const TAG: &'static str;
}

impl Tag for u8 {
    const TAG: &'static str = "byte";
}

/// Called by the messages of the exported macros as `$crate::describe(...)`.
pub fn describe(code: &u16) -> &'static str {
    if *code < 400 {
        "fine"
    } else {
        "failed"
    }
}

/// Defines an error enum that converts from this crate's `Overflow` and describes its code
/// with this crate's `describe`, all named through `$crate`.
#[macro_export]
macro_rules! define_error {
    ($name:ident) => {
        #[derive(Debug, zorvel::Error)]
        pub enum $name {
            #[error("overflow")]
            Overflow(#[from] $crate::Overflow),
            #[error("status {0}: {}", $crate::describe(.0))]
            Status(u16),
        }
    };
}

/// Defines a generic error whose parameter is bounded by this crate's `Tag`, through `$crate`.
#[macro_export]
macro_rules! define_tagged {
    ($name:ident) => {
        #[derive(Debug, zorvel::Error)]
        #[error("tagged {0:?}")]
        pub struct $name<T: $crate::Tag + ::core::fmt::Debug>(pub T);
    };
}
