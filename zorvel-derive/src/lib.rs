//! The `#[derive(Error)]` macro of `zorvel`; depend on `zorvel` rather than on this crate.
//!
//! The item's tokens cross a C ABI to the C++ engine, which answers with the implementations
//! or with compile errors; this crate only converts token streams to and from its records.

mod convert;
mod ffi;

use proc_macro::TokenStream;

/// Derives `std::error::Error` and `Display`, and `From` for `#[from]` fields.
#[proc_macro_derive(Error, attributes(backtrace, error, from, source))]
pub fn derive_error(input: TokenStream) -> TokenStream {
    convert::expand(input).unwrap_or_else(|detail| convert::internal_error(&detail))
}
