//! The `#[derive(Error)]` macro of `zorvel`; depend on `zorvel` rather than on this crate.
//!
//! The item's tokens cross a C ABI to the C++ engine, which answers with the implementations
//! or with compile errors; this crate only converts token streams to and from its records.

mod convert;
mod ffi;

use proc_macro::TokenStream;

/// Derives `std::error::Error` and `Display` for a struct or an enum, and `From` for the
/// fields marked `#[from]`. Use it through `zorvel` (`use zorvel::Error;`): the code it writes
/// names that crate.
///
/// - `#[error("format", args...)]` on a struct, an enum or a variant: the `Display` message.
///   Fields are named in it directly (`{name}`, `{0}`, `{len:>4}`) or, in the arguments, with a
///   leading dot (`.items.len()`). A message on an enum is the message of each variant that
///   has none of its own.
/// - `#[error(transparent)]` on a struct or a variant with one field: `Display` and `source`
///   forwarded to that field (and `provide`, when the field is marked `#[backtrace]`).
/// - `#[source]` on a field, or a field named `source`: what `Error::source` returns.
/// - `#[from]` on a field: a `From` implementation for its type; the field is the source too,
///   and the struct or variant has no other field but a backtrace.
/// - `#[backtrace]` on a field, or a field of type `Backtrace`: what `Error::provide` hands
///   out. `provide` is unstable: it is written only where the compiler offers
///   `error_generic_member_access`.
///
// The example is not compiled here, where `zorvel` cannot be named; the same enum opens the
// crate documentation of `zorvel`, where it is tested.
///
/// ```ignore
/// use zorvel::Error;
///
/// #[derive(Debug, Error)]
/// pub enum ConfigError {
///     #[error("cannot read {path}")]
///     Read { path: std::path::PathBuf, source: std::io::Error },
///     #[error("line {line}: unknown key `{key}`")]
///     UnknownKey { line: usize, key: String },
///     #[error("the port is not a number")]
///     Port(#[from] std::num::ParseIntError),
/// }
/// ```
///
/// The crate documentation of `zorvel` ([docs.rs/zorvel](https://docs.rs/zorvel), or
/// `cargo doc -p zorvel --open` in a project that depends on it) describes each attribute with
/// examples, the bounds inferred for generic types, what is rejected and why, and how to see
/// what the derive writes.
#[proc_macro_derive(Error, attributes(backtrace, error, from, source))]
pub fn derive_error(input: TokenStream) -> TokenStream {
    convert::expand(input).unwrap_or_else(|detail| convert::internal_error(&detail))
}
