//! Helpers shared by the derive tests: pointer identity of sources, and two hand-written
//! errors to use as sources.
#![allow(dead_code)]

use std::error::Error as StdError;
use std::fmt;

/// The data address of a reference, so that a returned `&dyn Error` can be compared with a field.
pub fn addr<T: ?Sized>(r: &T) -> *const () {
    std::ptr::from_ref(r).cast()
}

pub fn source_addr(e: &dyn StdError) -> Option<*const ()> {
    e.source().map(addr)
}

pub fn assert_error<E: StdError>() {}

// Hand-written errors, so that a fault of the derive cannot hide behind itself. `pad` honours
// width and alignment, which shows whether a forwarding `Display` passes the formatter through.
#[derive(Debug)]
pub struct Leaf;

impl fmt::Display for Leaf {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.pad("leaf")
    }
}

impl StdError for Leaf {}

#[derive(Debug)]
pub struct Middle {
    pub leaf: Leaf,
}

impl fmt::Display for Middle {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.pad("middle")
    }
}

impl StdError for Middle {
    fn source(&self) -> Option<&(dyn StdError + 'static)> {
        Some(&self.leaf)
    }
}
