//! `#[derive(Error)]` for error types: from a few attributes on a struct or an enum, it writes
//! the implementation of [`std::error::Error`], of [`Display`](core::fmt::Display) from a
//! message, and of [`From`] for the fields marked `#[from]`.
//!
//! ```
//! use std::error::Error as _;
//! use std::path::PathBuf;
//!
//! use zorvel::Error;
//!
//! #[derive(Debug, Error)]
//! pub enum ConfigError {
//!     #[error("cannot read {path}")]
//!     Read { path: PathBuf, source: std::io::Error },
//!     #[error("line {line}: unknown key `{key}`")]
//!     UnknownKey { line: usize, key: String },
//!     #[error("the port is not a number")]
//!     Port(#[from] std::num::ParseIntError),
//! }
//!
//! fn port(text: &str) -> Result<u16, ConfigError> {
//!     Ok(text.trim().parse()?) // `?` converts through the derived `From`
//! }
//!
//! let error = port("80a").unwrap_err();
//! assert_eq!(error.to_string(), "the port is not a number");
//! assert_eq!(error.source().unwrap().to_string(), "invalid digit found in string");
//! ```
//!
//! The derive writes these implementations and nothing else: no types or traits of its own for
//! you to name, and no run-time cost beyond what the same code written by hand would have.
//! What it writes for an item can be printed
//! ([When something goes wrong](#when-something-goes-wrong)). Its engine is written in C++
//! and compiled by the build script of `zorvel-derive`, so a build needs a C++17 compiler
//! ([Building the engine](#building-the-engine)).
//!
//! The attributes, and where each is described:
//!
//! | Attribute | Stands on | Described in |
//! |---|---|---|
//! | `#[error("format", args...)]` | a struct, an enum, a variant | [Messages](#messages) |
//! | `#[error(transparent)]` | a struct, a variant | [Transparent errors](#transparent-errors) |
//! | `#[source]` | a field | [Sources](#sources) |
//! | `#[from]` | a field | [`From` conversions](#from-conversions) |
//! | `#[backtrace]` | a field | [Backtraces](#backtraces) |
//!
//! A field named `source`, and a field of type `Backtrace`, need no attribute. What the derive
//! refuses is listed under [What is rejected](#what-is-rejected); the bounds it adds to generic
//! types under [Generic error types](#generic-error-types).
//!
//! # Messages
//!
//! `#[error("...")]` on a struct, or on an enum variant, gives the type a `Display`
//! implementation that writes the message. The message is a format string as for
//! [`format!`], in which the fields can be named directly: `{name}` for a named field, `{0}`,
//! `{1}` for the fields of a tuple struct or variant, each with any format spec after a colon
//! (`{name:?}`, `{0:#x}`, `{count:>4}`, `{ratio:.1}`).
//!
//! ```
//! use zorvel::Error;
//!
//! #[derive(Debug, Error)]
//! #[error("{count} of {limit} connections in use ({ratio:.1}%)")]
//! pub struct Exhausted {
//!     count: u32,
//!     limit: u32,
//!     ratio: f64,
//! }
//!
//! #[derive(Debug, Error)]
//! #[error("unexpected byte {0:#04x} at offset {1} of {2:?}")]
//! pub struct BadByte(u8, usize, String);
//!
//! let error = Exhausted { count: 64, limit: 64, ratio: 100.0 };
//! assert_eq!(error.to_string(), "64 of 64 connections in use (100.0%)");
//! let error = BadByte(0x1f, 7, "header".into());
//! assert_eq!(error.to_string(), r#"unexpected byte 0x1f at offset 7 of "header""#);
//! ```
//!
//! A field of type [`Path`](std::path::Path) or [`PathBuf`](std::path::PathBuf) written as
//! `{path}` is shown through its `display()`, since paths have no `Display` of their own. A name
//! in braces that is no field is looked up where the message is formatted, as `format!` does:
//! a constant, for example. `{{` and `}}` write a brace. Field names are written as Rust
//! writes them: `{größe}` for a field `größe`, and `{type}` for a field declared as `r#type`
//! (or `{r#type}`).
//!
//! ```
//! use std::path::PathBuf;
//!
//! use zorvel::Error;
//!
//! const LIMIT: u64 = 1 << 20;
//!
//! #[derive(Debug, Error)]
//! #[error("{path} has {size} bytes, more than {LIMIT}")]
//! pub struct TooLarge {
//!     path: PathBuf,
//!     size: u64,
//! }
//!
//! let error = TooLarge { path: PathBuf::from("data/input.csv"), size: 2_000_000 };
//! assert_eq!(error.to_string(), "data/input.csv has 2000000 bytes, more than 1048576");
//! ```
//!
//! ## Arguments and leading-dot fields
//!
//! After the string, `#[error(...)]` takes format arguments as `format!` does. In them a field
//! is written with a leading dot, `.name` for a named field and `.0` for a tuple field (`.0.1`
//! for a field of that field), wherever an expression begins: `.items.len()`, `-.offset`,
//! `f(.a, .b)`, `if .ok { .. }`. The fields are borrowed, so `.count` is a `&u32` for a field
//! `count: u32`.
//!
//! ```
//! use zorvel::Error;
//!
//! #[derive(Debug, Error)]
//! #[error("{} of {} items failed: {}", .failed.len(), .total, .failed.join(", "))]
//! pub struct Batch {
//!     failed: Vec<String>,
//!     total: usize,
//! }
//!
//! #[derive(Debug, Error)]
//! #[error("expected {} bytes, got {}", .0.end - .0.start, .1)]
//! pub struct Short(std::ops::Range<usize>, usize);
//!
//! let error = Batch { failed: vec!["a.txt".into(), "c.txt".into()], total: 3 };
//! assert_eq!(error.to_string(), "2 of 3 items failed: a.txt, c.txt");
//! assert_eq!(Short(10..26, 9).to_string(), "expected 16 bytes, got 9");
//! ```
//!
//! In a struct with named fields, `{0}` in the string is the first of these arguments, as in
//! `format!`; in a tuple struct it is the field.
//!
//! ## Named arguments
//!
//! `name = expression` binds a name, as in `format!`. A named argument takes precedence over a
//! field of the same name, so that a field can be shown in a form of its own while the message
//! still reads `{size}`:
//!
//! ```
//! use zorvel::Error;
//!
//! fn mebibytes(bytes: u64) -> String {
//!     format!("{:.1} MiB", bytes as f64 / 1048576.0)
//! }
//!
//! #[derive(Debug, Error)]
//! #[error("an upload of {size} is over the limit of {limit}",
//!         size = mebibytes(*.size), limit = mebibytes(*.limit))]
//! pub struct Refused {
//!     size: u64,
//!     limit: u64,
//! }
//!
//! let error = Refused { size: 3 << 20, limit: 1 << 20 };
//! assert_eq!(error.to_string(), "an upload of 3.0 MiB is over the limit of 1.0 MiB");
//! ```
//!
//! ## Enums
//!
//! Each variant of an enum carries its own `#[error("...")]`, naming its own fields. Or the enum
//! itself carries one, which every variant without a message of its own uses, with that
//! variant's fields:
//!
//! ```
//! use zorvel::Error;
//!
//! #[derive(Debug, Error)]
//! #[error("unexpected {0:?}")]
//! pub enum Unexpected {
//!     Word(String),
//!     Symbol(char),
//!     #[error("unexpected end of input")]
//!     End,
//! }
//!
//! assert_eq!(Unexpected::Word("let".into()).to_string(), r#"unexpected "let""#);
//! assert_eq!(Unexpected::Symbol('}').to_string(), "unexpected '}'");
//! assert_eq!(Unexpected::End.to_string(), "unexpected end of input");
//! ```
//!
//! Once one variant has a message, every variant needs one (or `#[error(transparent)]`).
//! Without any message the derive writes no `Display`, and you implement it yourself; `Error`
//! is derived all the same:
//!
//! ```
//! use std::fmt;
//!
//! use zorvel::Error;
//!
//! #[derive(Debug, Error)]
//! pub enum Status {
//!     NotFound,
//!     Gone { days: u32 },
//! }
//!
//! impl fmt::Display for Status {
//!     fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
//!         match self {
//!             Status::NotFound => f.write_str("not found"),
//!             Status::Gone { days } => write!(f, "gone for {days} days"),
//!         }
//!     }
//! }
//!
//! let error: Box<dyn std::error::Error> = Box::new(Status::Gone { days: 3 });
//! assert_eq!(error.to_string(), "gone for 3 days");
//! ```
//!
//! # Sources
//!
//! [`Error::source`](std::error::Error::source) returns the field marked `#[source]`, or else
//! the field named `source`; without either it returns `None`. The field's type must be an
//! error: a type that implements `std::error::Error`, or one that derefs to a `dyn Error` trait
//! object, such as `Box<dyn Error + Send + Sync>` or `Arc<dyn Error>` (with any of the markers
//! `Send`, `Sync` and `UnwindSafe`). A source of type `Option<E>` gives `None` while it is
//! `None`.
//!
//! ```
//! use std::error::Error as _;
//!
//! use zorvel::Error;
//!
//! #[derive(Debug, Error)]
//! #[error("cannot load the user list")]
//! pub struct LoadUsers {
//!     source: std::io::Error,
//! }
//!
//! #[derive(Debug, Error)]
//! #[error("request {id} failed")]
//! pub struct RequestFailed {
//!     id: u64,
//!     #[source]
//!     cause: Box<dyn std::error::Error + Send + Sync>,
//! }
//!
//! #[derive(Debug, Error)]
//! #[error("shut down")]
//! pub struct ShutDown {
//!     #[source]
//!     last_error: Option<std::io::Error>,
//! }
//!
//! /// The message of an error and of each of its sources, as a program prints it.
//! fn report(error: &dyn std::error::Error) -> String {
//!     let mut text = error.to_string();
//!     let mut source = error.source();
//!     while let Some(cause) = source {
//!         text += &format!(": {cause}");
//!         source = cause.source();
//!     }
//!     text
//! }
//!
//! let inner = LoadUsers { source: std::io::Error::other("permission denied") };
//! let error = RequestFailed { id: 7, cause: Box::new(inner) };
//! assert_eq!(report(&error), "request 7 failed: cannot load the user list: permission denied");
//! assert!(ShutDown { last_error: None }.source().is_none());
//! ```
//!
//! A field named `source` is the source whether or not that was meant (a field marked
//! `#[source]` elsewhere in the list wins over it); a tuple field is never found by name.
//!
//! # `From` conversions
//!
//! `#[from]` on a field makes it the source and writes `impl From<FieldType>` for the error, so
//! that `?` converts. The struct or variant may then hold no other field, apart from a
//! backtrace ([Backtraces](#backtraces)). On a field of type `Option<E>` it writes `From<E>`.
//!
//! ```
//! use zorvel::Error;
//!
//! #[derive(Debug, Error)]
//! pub enum ReadError {
//!     #[error("cannot read the file")]
//!     Io(#[from] std::io::Error),
//!     #[error("the file is not UTF-8")]
//!     Utf8(#[from] std::string::FromUtf8Error),
//! }
//!
//! fn read(path: &str) -> Result<String, ReadError> {
//!     let bytes = std::fs::read(path)?;
//!     Ok(String::from_utf8(bytes)?)
//! }
//!
//! assert!(matches!(read("no/such/file"), Err(ReadError::Io(_))));
//! let error = ReadError::from(String::from_utf8(vec![0xff]).unwrap_err());
//! assert_eq!(error.to_string(), "the file is not UTF-8");
//! ```
//!
//! For the variant `Io` the derive writes:
//!
//! ```text
//! #[allow(unused_qualifications)]
//! #[automatically_derived]
//! impl ::core::convert::From<std::io::Error> for ReadError {
//!     #[allow(deprecated)]
//!     fn from(source: std::io::Error) -> Self {
//!         ReadError::Io { 0: source }
//!     }
//! }
//! ```
//!
//! When the struct or variant also holds a backtrace, `from` fills it with
//! `Backtrace::capture()`. Two variants cannot convert from the same type: which one would
//! `From` build?
//!
//! # Backtraces
//!
//! A field whose type is `Backtrace` (found by the last segment of its path, as in
//! `std::backtrace::Backtrace`), or a field marked `#[backtrace]` (as `Option<Backtrace>` must
//! be), is handed out by a generated [`Error::provide`](std::error::Error::provide), where
//! `std::error::request_ref::<Backtrace>` finds it. When the error also has a source, the
//! source is asked first, so a backtrace that the source provides (captured deeper in the
//! chain) wins over the error's own; `#[backtrace]` on the source field itself hands every
//! request to the source. An error, or an enum variant, with neither a backtrace field nor
//! `#[backtrace]` hands nothing out, so a request for a backtrace stops there even when its
//! source holds one; and in an enum variant whose `#[backtrace]` field is not its source, only
//! that field is handed out. A `From` conversion captures the backtrace when it builds the
//! error; what `capture` records depends on `RUST_BACKTRACE` and `RUST_LIB_BACKTRACE`, as
//! always.
//!
//! `provide` and `Request` are not stable yet (the library feature
//! `error_generic_member_access`), so the derive writes `provide` only where the compiler
//! offers them: a nightly compiler, or a stable one with `RUSTC_BOOTSTRAP=1` in the
//! environment, which is how this crate tests it. The build scripts of `zorvel-derive` and
//! `zorvel` ask the compiler, each for its side. There the crate that derives needs
//! `#![feature(error_generic_member_access)]` at its root for a type with a backtrace
//! (without it the compiler stops at the derive with E0658, `` use of unstable library feature
//! `error_generic_member_access` ``). Everywhere else a type with a backtrace field compiles
//! as it is and `From` still captures its backtrace, but no `provide` method hands it out:
//! `zorvel-expand --no-provide` shows what is written then. Types without a backtrace are
//! the same everywhere.
//!
//! ```
//! # #![cfg_attr(zorvel_nightly, feature(error_generic_member_access))]
//! # #[cfg(zorvel_nightly)]
//! # mod nightly {
//! // At the root of the crate: #![feature(error_generic_member_access)]
//! use std::backtrace::Backtrace;
//! use std::error::request_ref;
//!
//! use zorvel::Error;
//!
//! #[derive(Debug, Error)]
//! #[error("the index is corrupt")]
//! pub struct Corrupt {
//!     backtrace: Backtrace,
//! }
//!
//! #[derive(Debug, Error)]
//! #[error("cannot open the store")]
//! pub struct OpenFailed {
//!     #[from]
//!     source: Corrupt,
//!     backtrace: Backtrace, // captured by `From`
//! }
//!
//! # pub fn main() {
//! let error = OpenFailed::from(Corrupt { backtrace: Backtrace::force_capture() });
//! let found = request_ref::<Backtrace>(&error).unwrap();
//! assert!(std::ptr::eq(found, &error.source.backtrace)); // the source's, asked first
//! # }
//! # }
//! # fn main() {
//! # #[cfg(zorvel_nightly)]
//! # nightly::main();
//! # }
//! ```
//!
//! For `OpenFailed` the derive writes, besides `Display`:
//!
//! ```text
//! #[allow(unused_qualifications)]
//! #[automatically_derived]
//! impl ::core::error::Error for OpenFailed {
//!     fn source(&self) -> ::core::option::Option<&(dyn ::core::error::Error + 'static)> {
//!         use zorvel::__private::AsDynError as _;
//!         ::core::option::Option::Some(self.source.as_dyn_error())
//!     }
//!     fn provide<'_request>(&'_request self, request: &mut ::core::error::Request<'_request>) {
//!         use zorvel::__private::ZorvelProvide as _;
//!         self.source.zorvel_provide(request);
//!         request.provide_ref::<std::backtrace::Backtrace>(&self.backtrace);
//!     }
//! }
//! #[allow(unused_qualifications)]
//! #[automatically_derived]
//! impl ::core::convert::From<Corrupt> for OpenFailed {
//!     #[allow(deprecated)]
//!     fn from(source: Corrupt) -> Self {
//!         OpenFailed {
//!             source: source,
//!             backtrace: ::core::convert::From::from(std::backtrace::Backtrace::capture()),
//!         }
//!     }
//! }
//! ```
//!
//! # Transparent errors
//!
//! `#[error(transparent)]` forwards both `Display` and `source` to the one field, adding no
//! message of its own. It suits an error that wraps another without more to say: a public
//! error type that keeps its representation private, or a catch-all variant.
//!
//! ```
//! use zorvel::Error;
//!
//! /// The public error: what it holds can change without breaking its users.
//! #[derive(Debug, Error)]
//! #[error(transparent)]
//! pub struct StoreError(#[from] Repr);
//!
//! #[derive(Debug, Error)]
//! enum Repr {
//!     #[error("the disk is full")]
//!     Full,
//!     #[error(transparent)]
//!     Other(#[from] Box<dyn std::error::Error + Send + Sync>),
//! }
//!
//! let error = StoreError::from(Repr::Full);
//! assert_eq!(error.to_string(), "the disk is full");
//! let other: Box<dyn std::error::Error + Send + Sync> = "the socket is closed".into();
//! let error = StoreError::from(Repr::from(other));
//! assert_eq!(error.to_string(), "the socket is closed");
//! ```
//!
//! A transparent error forwards `Display` and `source` only: it hands out no backtrace, not
//! even one that the wrapped error holds, since the derive writes `provide` only for an error
//! that holds a backtrace, a `Backtrace` field or a field marked `#[backtrace]`
//! ([Backtraces](#backtraces)), and the wrapped field is neither. Mark it `#[backtrace]` to have
//! `provide` hand every request to it, as for a `#[source] #[backtrace]` field:
//!
//! ```
//! # #![cfg_attr(zorvel_nightly, feature(error_generic_member_access))]
//! # #[cfg(zorvel_nightly)]
//! # mod nightly {
//! use std::backtrace::Backtrace;
//! use std::error::request_ref;
//!
//! use zorvel::Error;
//!
//! #[derive(Debug, Error)]
//! #[error("the index is corrupt")]
//! pub struct Corrupt {
//!     backtrace: Backtrace,
//! }
//!
//! #[derive(Debug, Error)]
//! #[error(transparent)]
//! pub struct StoreError(#[backtrace] Corrupt);
//!
//! # pub fn main() {
//! let error = StoreError(Corrupt { backtrace: Backtrace::force_capture() });
//! assert!(std::ptr::eq(request_ref::<Backtrace>(&error).unwrap(), &error.0.backtrace));
//! # }
//! # }
//! # fn main() {
//! # #[cfg(zorvel_nightly)]
//! # nightly::main();
//! # }
//! ```
//!
//! # Generic error types
//!
//! For a generic type the derive adds the bounds its implementations need, inferred from the
//! fields they use whose type names a type parameter (`T`, `Vec<T>`, `Option<Box<T>>`):
//!
//! | The field is | Bound added |
//! |---|---|
//! | shown as `{f}`, `{f:?}`, `{f:x}`, … | `T: Display`, `Debug`, `LowerHex`, … on `Display` |
//! | the source | `E: std::error::Error + 'static` on `Error` (for `Option<E>`, on `E`) |
//! | the transparent field | `E: std::error::Error` on `Error`, `E: Display` on `Display` |
//!
//! and the `Error` implementation of any type with a type parameter requires
//! `Self: Debug + Display`. The item's own where clause stays on every implementation. A field
//! used only in the arguments after the string gets no bound, nor does a parameter behind a
//! reference, in a tuple or array, or in an associated type (`&T`, `(T, u8)`, `T::Err`): write
//! those bounds in the item's where clause.
//!
//! ```
//! use std::fmt::Display;
//!
//! use zorvel::Error;
//!
//! #[derive(Debug, Error)]
//! #[error("{0}, even after retrying")]
//! pub struct Retry<E>(#[source] E);
//!
//! #[derive(Debug, Error)]
//! #[error("cannot parse {:?}: {}", .input, .reason)]
//! pub struct ParseFailed<R>
//! where
//!     R: Display,
//! {
//!     input: String,
//!     reason: R,
//! }
//!
//! let error = Retry(std::io::Error::other("the lock is held"));
//! assert_eq!(error.to_string(), "the lock is held, even after retrying");
//! let error = ParseFailed { input: "x1".into(), reason: 'x' };
//! assert_eq!(error.to_string(), r#"cannot parse "x1": x"#);
//! ```
//!
//! For `Retry` the derive writes:
//!
//! ```text
//! #[allow(unused_qualifications)]
//! #[automatically_derived]
//! impl<E> ::core::error::Error for Retry<E>
//! where
//!     E: ::core::error::Error + 'static,
//!     Self: ::core::fmt::Debug + ::core::fmt::Display,
//! {
//!     fn source(&self) -> ::core::option::Option<&(dyn ::core::error::Error + 'static)> {
//!         use zorvel::__private::AsDynError as _;
//!         ::core::option::Option::Some(self.0.as_dyn_error())
//!     }
//! }
//! #[allow(unused_qualifications)]
//! #[automatically_derived]
//! impl<E> ::core::fmt::Display for Retry<E>
//! where
//!     E: ::core::fmt::Display,
//! {
//!     #[allow(clippy::used_underscore_binding)]
//!     fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
//!         use zorvel::__private::AsDisplay as _;
//!         #[allow(unused_variables, deprecated)]
//!         let Self(_0) = self;
//!         ::core::write!(
//!             __formatter,
//!             "{_0}, even after retrying",
//!             _0 = _0.as_display()
//!         )
//!     }
//! }
//! ```
//!
//! `Retry<String>` is then a type, but no error: `String` is not one. Nor is
//! `Retry<Box<dyn std::error::Error + Send + Sync>>`, since that box does not implement
//! `Error` itself (it only derefs to an error); a field of the boxed type written in the struct
//! is a source like any other.
//!
//! # What is rejected
//!
//! Each of these is a compile error that points at the attribute, field or variant concerned.
//! After it the derive still writes stand-in implementations, so that the rest of the crate
//! reports nothing more.
//!
//! The field attributes stand on fields, and `#[error(...)]` on the type or a variant
//! (`not expected here; the #[from] attribute belongs on a specific field`):
//!
//! ```compile_fail
//! # use zorvel::Error;
//! #[derive(Debug, Error)]
//! #[error("cannot connect")]
//! #[from]
//! pub struct Connect(std::io::Error);
//! ```
//!
//! One attribute of a kind per list, and one `#[source]`, `#[from]` and `#[backtrace]` per
//! struct or variant (`duplicate #[source] attribute`; for a message, `only one
//! #[error(...)] attribute is allowed`):
//!
//! ```compile_fail
//! # use zorvel::Error;
//! #[derive(Debug, Error)]
//! #[error("cannot copy")]
//! pub struct CopyFailed {
//!     #[source]
//!     read: std::io::Error,
//!     #[source]
//!     write: std::io::Error,
//! }
//! ```
//!
//! An enum with messages has one for every variant (`missing #[error("...")] display
//! attribute`):
//!
//! ```compile_fail
//! # use zorvel::Error;
//! #[derive(Debug, Error)]
//! pub enum Fetch {
//!     #[error("timed out")]
//!     Timeout,
//!     Refused,
//! }
//! ```
//!
//! A transparent struct or variant has exactly one field (`#[error(transparent)] requires
//! exactly one field`), no `#[source]` beside it, and no message:
//!
//! ```compile_fail
//! # use zorvel::Error;
//! #[derive(Debug, Error)]
//! #[error(transparent)]
//! pub struct Wrapped(std::io::Error, String);
//! ```
//!
//! ```compile_fail
//! # use zorvel::Error;
//! #[derive(Debug, Error)]
//! #[error(transparent)]
//! #[error("wrapped")]
//! pub struct Wrapped(std::io::Error);
//! ```
//!
//! A `#[from]` field stands alone, apart from a backtrace, since `from` has nothing to fill
//! other fields with (`deriving From requires no fields other than source and backtrace`):
//!
//! ```compile_fail
//! # use zorvel::Error;
//! #[derive(Debug, Error)]
//! #[error("cannot read {path}")]
//! pub struct Read {
//!     #[from]
//!     source: std::io::Error,
//!     path: String,
//! }
//! ```
//!
//! `#[from]` is on the source field when another field is marked `#[source]` (`#[from] is
//! only supported on the source field, not any other field`):
//!
//! ```compile_fail
//! # use zorvel::Error;
//! #[derive(Debug, Error)]
//! #[error("cannot sync")]
//! pub struct SyncFailed {
//!     #[source]
//!     local: std::io::Error,
//!     #[from]
//!     remote: std::io::Error,
//! }
//! ```
//!
//! Two variants convert from two different types (`cannot derive From because another
//! variant has the same source type`; types are compared as written, so `io::Error` and
//! `std::io::Error` would pass here and clash in the compiler instead):
//!
//! ```compile_fail
//! # use zorvel::Error;
//! #[derive(Debug, Error)]
//! pub enum Transfer {
//!     #[error("cannot read")]
//!     Read(#[from] std::io::Error),
//!     #[error("cannot write")]
//!     Write(#[from] std::io::Error),
//! }
//! ```
//!
//! A source borrows nothing but `'static` data, since `Error::source` returns
//! `&(dyn Error + 'static)` (`non-static lifetimes are not allowed in the source of an error,
//! because std::error::Error requires the source is dyn Error + 'static`):
//!
//! ```compile_fail
//! # use zorvel::Error;
//! #[derive(Debug, Error)]
//! #[error("invalid")]
//! pub struct Invalid<'a> {
//!     #[source]
//!     cause: &'a (dyn std::error::Error + 'static),
//! }
//! ```
//!
//! A union is no error type (`union as errors are not supported`), and `#[error(...)]` holds a
//! string literal or `transparent` (`` expected string literal or `transparent` ``):
//!
//! ```compile_fail
//! # use zorvel::Error;
//! #[derive(Error)]
//! #[error("a number")]
//! pub union Number {
//!     int: i64,
//!     float: f64,
//! }
//! ```
//!
//! ```compile_fail
//! # use zorvel::Error;
//! #[derive(Debug, Error)]
//! #[error(message = "cannot start")]
//! pub struct Start;
//! ```
//!
//! # Depending on `zorvel`
//!
//! The code the derive writes names this crate, as `zorvel`: it imports the traits it calls
//! from `zorvel::__private`, and a derive cannot learn under what name the crate it runs for
//! knows `zorvel`. The derive therefore works where `zorvel` is a dependency of that name. With
//! a renamed dependency (`errors = { package = "zorvel", version = "0.1" }`), write
//! `extern crate errors as zorvel;` at the root of the crate; a crate that reaches the derive
//! through another crate that re-exports it needs `zorvel` as a direct dependency too (of the
//! same version, so that cargo builds it once). Otherwise the compiler stops at the derive with
//! ``cannot find module or crate `zorvel` ``.
//!
//! The code the derive writes uses `core` only (`::core::error::Error`, in `core` since Rust
//! 1.81), so it works in a `#![no_std]` crate. What this crate needs the standard library for
//! is its `std` feature, on by default: a field of type `Path` or `PathBuf` written as `{path}`
//! in a message is shown through its `display()`. A `#![no_std]` crate turns the feature off,
//! so that `zorvel` does not bring in `std` either:
//!
//! ```toml
//! [dependencies]
//! zorvel = { version = "0.1", default-features = false }
//! ```
//!
//! Backtraces are `std::backtrace::Backtrace`, so a type with one needs `std` in any case.
//!
//! # When something goes wrong
//!
//! ## Seeing what the derive writes
//!
//! `zorvel-expand` prints what the derive writes for each type in a Rust file that derives
//! `Error`, formatted by `rustfmt` when it is installed, and the derive's compile errors with
//! the lines they point at. It is a binary crate of the source tree of these crates (it is not
//! published, since it is built from the engine's sources in `zorvel-derive`), and needs only
//! cargo and the C++ compiler:
//!
//! ```sh
//! cargo run -p zorvel-expand -- src/error.rs    # or: cargo install --path zorvel-expand
//! ```
//!
//! It reads only that file, so it works on any file, whatever crate it belongs to. The
//! expansions shown above are its output. `--raw` prints the exact tokens (the default output
//! is reformatted by rustfmt, which adds or drops commas and braces), `--spans` prints each
//! token with where its span points, and `--no-provide` shows what is written where the
//! compiler does not offer `provide`.
//!
//! ## The compiler's messages about fields
//!
//! A source that is not an error is named as such. A field of a struct, whose type is no
//! reference, is reported with the derive's own message:
//!
//! ```text
//! error[E0599]: the source field's type `String` does not implement `std::error::Error`
//!  --> src/error.rs:6:5
//!   |
//! 6 |     source: String,
//!   |     ^^^^^^ this source field's type is not an error
//!   |
//!   = note: the following trait bounds were not satisfied:
//!           `String: zorvel::__private::ErrorSource`
//!   ...
//!   = note: a field marked #[source] or #[from], or named `source`, must be an error type
//! ```
//!
//! In an enum variant, for an `Option` source and for a field whose type is a reference, the
//! compiler keeps its general wording, `` the method `as_dyn_error` exists for reference
//! `&u32`, but its trait bounds were not satisfied ``, and lists
//! `u32: zorvel::__private::ErrorSource` as the bound not met: that field's type is not an
//! error. Either make it one, or, if it is not meant as the source, rename the field (for
//! `source`) or drop its attribute.
//!
//! A field shown as `{field}` needs `Display`: the compiler lists `Field: std::fmt::Display` as
//! the bound not met, at the message. Show it with `{field:?}` instead, implement `Display`
//! for it, or pass an argument such as `.field.name()`.
//!
//! A generic error type for which the compiler finds no `Error` or `Display` implementation was
//! used with type arguments that do not meet the inferred bounds
//! ([Generic error types](#generic-error-types)).
//!
//! ## Building the engine
//!
//! The derive's engine is C++17, compiled by the build script of `zorvel-derive`, which runs
//! the C++ compiler itself (no build dependency on Unix-like hosts; MSVC hosts go through the
//! `cc` crate, untested): it needs g++ 9 or later, or clang++ 10 or later, with its standard
//! library (on Debian and Ubuntu, `apt-get install g++`), and `ar`. The environment variable
//! `CXX` selects the compiler (`CXX=clang++ cargo build`), possibly behind a wrapper
//! (`CXX="ccache c++"`); `CXXFLAGS` adds flags, after the build script's own (`-O1`, no debug
//! information unless `CXXFLAGS` asks for it), and `AR` selects the archiver. The
//! target-specific forms that `cc` reads (`CXX_<target>`, `HOST_CXX`, ...) work as well. When
//! no compiler is found, or it cannot compile C++17, the build stops with a message that says
//! so and what to install. The engine is one translation unit, compiled once per clean build,
//! like any build dependency. The Rust side needs Rust 1.81 or later.
#![cfg_attr(not(feature = "std"), no_std)]
#![cfg_attr(zorvel_nightly, feature(error_generic_member_access))]

// The derive's own documentation, shown with it here and by editors, summarises the attributes.
pub use zorvel_derive::Error;

/// What the generated code calls. Not a public interface: it changes without notice.
#[doc(hidden)]
pub mod __private {
    use core::error::Error;
    use core::fmt::Display;
    use core::panic::UnwindSafe;
    #[cfg(feature = "std")]
    use std::path::{self, Path, PathBuf};

    /// A source value as `&dyn Error`.
    pub trait AsDynError<'a> {
        fn as_dyn_error(&self) -> &(dyn Error + 'a);
    }

    // The compiler reports a failed method call with the bounds of the impls it tried, and
    // shows the `on_unimplemented` message of such a bound when the call's receiver is the
    // field itself (`self.source`; for a reference, as in an enum's match arm, it only lists
    // the bound). So the one impl has the helper trait below as its bound, and the helper
    // names the problem in the user's terms. Types that are not sources stay without the
    // method, so lookup goes on through `Deref`: a `Box<dyn Error>` field finds `dyn Error`.
    impl<'a, T: ErrorSource + ?Sized + 'a> AsDynError<'a> for T {
        #[inline]
        fn as_dyn_error(&self) -> &(dyn Error + 'a) {
            self.as_error_source()
        }
    }

    /// The types a source field may have: errors, and the `dyn Error` trait objects.
    #[diagnostic::on_unimplemented(
        message = "the source field's type `{Self}` does not implement `std::error::Error`",
        label = "this source field's type is not an error",
        note = "a field marked #[source] or #[from], or named `source`, must be an error type"
    )]
    pub trait ErrorSource {
        fn as_error_source<'a>(&self) -> &(dyn Error + 'a)
        where
            Self: 'a;
    }

    impl<T: Error> ErrorSource for T {
        #[inline]
        fn as_error_source<'a>(&self) -> &(dyn Error + 'a)
        where
            Self: 'a,
        {
            self
        }
    }

    macro_rules! error_source_for_trait_objects {
        ($($object:ty),* $(,)?) => {$(
            impl<'b> ErrorSource for $object {
                #[inline]
                fn as_error_source<'a>(&self) -> &(dyn Error + 'a)
                where
                    Self: 'a,
                {
                    self
                }
            }
        )*};
    }

    error_source_for_trait_objects!(
        dyn Error + 'b,
        dyn Error + Send + 'b,
        dyn Error + Sync + 'b,
        dyn Error + Send + Sync + 'b,
        dyn Error + UnwindSafe + 'b,
        dyn Error + Send + UnwindSafe + 'b,
        dyn Error + Sync + UnwindSafe + 'b,
        dyn Error + Send + Sync + UnwindSafe + 'b,
    );

    /// A field for `{}` in a message: the field itself, or `path.display()` for a path.
    pub trait AsDisplay<'a> {
        type Target: Display;

        fn as_display(&'a self) -> Self::Target;
    }

    // Called on a reference to the field, so the impl for every `Display` type is on its
    // references, which leaves `Path` and `PathBuf` free for their own. The receiver is
    // always a reference, for which the compiler shows no `on_unimplemented` message but
    // lists the unsatisfied bounds: here that is `Field: std::fmt::Display` itself, already
    // in the user's terms, so no helper trait stands in between.
    impl<'a, T: Display + ?Sized + 'a> AsDisplay<'a> for &T {
        type Target = &'a T;

        #[inline]
        fn as_display(&'a self) -> &'a T {
            self
        }
    }

    #[cfg(feature = "std")]
    impl<'a> AsDisplay<'a> for Path {
        type Target = path::Display<'a>;

        #[inline]
        fn as_display(&'a self) -> path::Display<'a> {
            self.display()
        }
    }

    #[cfg(feature = "std")]
    impl<'a> AsDisplay<'a> for PathBuf {
        type Target = path::Display<'a>;

        #[inline]
        fn as_display(&'a self) -> path::Display<'a> {
            self.display()
        }
    }

    /// Forwards a request to a source value's `provide`.
    #[cfg(zorvel_nightly)]
    pub trait ZorvelProvide {
        fn zorvel_provide<'a>(&'a self, request: &mut core::error::Request<'a>);
    }

    #[cfg(zorvel_nightly)]
    impl<T: Error + ?Sized> ZorvelProvide for T {
        #[inline]
        fn zorvel_provide<'a>(&'a self, request: &mut core::error::Request<'a>) {
            self.provide(request);
        }
    }
}
