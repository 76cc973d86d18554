//! Errors produced by `macro_rules!`: field types as `$t:ty`, messages as `$m:literal` and
//! `$m:expr`, and arguments as `$e:expr`, which reach the derive wrapped in invisible groups.

use std::error::Error as StdError;
use std::io;
use std::num::ParseIntError;

use zorvel::Error;

fn addr<T: ?Sized>(r: &T) -> *const () {
    std::ptr::from_ref(r).cast()
}

macro_rules! literal_message {
    ($name:ident, $msg:literal, $t:ty) => {
        #[derive(Debug, Error)]
        #[error($msg)]
        pub struct $name(pub $t);
    };
}

literal_message!(Code, "code {0:#x}", u32);
literal_message!(Label, "label {0:?} ({0})", String);

macro_rules! expr_message {
    ($name:ident, $msg:expr) => {
        #[derive(Debug, Error)]
        #[error($msg)]
        pub struct $name(pub u8);
    };
}

expr_message!(Plain, "plain message");
expr_message!(WithShorthand, "value {0}");

macro_rules! expr_argument {
    ($name:ident, $e:expr) => {
        #[derive(Debug, Error)]
        #[error("{} {}", $e, .0)]
        pub struct $name(pub u8);
    };
}

expr_argument!(Grouped, 1 + 2);

#[test]
fn messages_from_fragments() {
    assert_eq!(Code(255).to_string(), "code 0xff");
    assert_eq!(Label("x".into()).to_string(), r#"label "x" (x)"#);
    assert_eq!(Plain(0).to_string(), "plain message");
    assert_eq!(Plain(0).0, 0);
    assert_eq!(WithShorthand(4).to_string(), "value 4");
    assert_eq!(Grouped(9).to_string(), "3 9");
}

macro_rules! wrapper {
    ($name:ident, $t:ty) => {
        #[derive(Debug, Error)]
        #[error("wrapped: {0}")]
        pub struct $name(#[from] pub $t);
    };
}

wrapper!(WrappedIo, io::Error);
wrapper!(WrappedParse, ParseIntError);

macro_rules! record {
    ($(#[$meta:meta])* $vis:vis struct $name:ident { $($field:ident : $t:ty),* $(,)? }) => {
        #[derive(Debug, Error)]
        $(#[$meta])*
        $vis struct $name { $($vis $field: $t),* }
    };
}

record! {
    /// Documented through the macro.
    #[error("out of range {low}..{high}")]
    pub struct OutOfRange { low: i32, high: i32 }
}

macro_rules! variants {
    ($name:ident { $($variant:ident($t:ty) => $msg:literal),* $(,)? }) => {
        #[derive(Debug, Error)]
        pub enum $name {
            $(#[error($msg)] $variant(#[source] $t),)*
        }
    };
}

variants!(Either {
    Io(io::Error) => "io: {0}",
    Parse(ParseIntError) => "parse: {0}",
});

macro_rules! generic {
    ($name:ident<$param:ident>) => {
        #[derive(Debug, Error)]
        #[error("generic {0}")]
        pub struct $name<$param>(pub $param);
    };
}

generic!(Generic<T>);

#[test]
fn sources_and_from_with_fragment_types() {
    fn read() -> Result<(), WrappedIo> {
        Err(io::Error::other("eof"))?
    }
    let e = read().unwrap_err();
    assert_eq!(e.to_string(), "wrapped: eof");
    assert_eq!(e.source().map(addr), Some(addr(&e.0)));

    let e: WrappedParse = "x".parse::<u8>().unwrap_err().into();
    assert_eq!(e.source().map(addr), Some(addr(&e.0)));

    let e = OutOfRange { low: 1, high: 5 };
    assert_eq!(e.to_string(), "out of range 1..5");

    let e = Either::Io(io::Error::other("gone"));
    assert_eq!(e.to_string(), "io: gone");
    let Either::Io(io) = &e else { unreachable!() };
    assert_eq!(e.source().map(addr), Some(addr(io)));
    let e = Either::Parse("z".parse::<u8>().unwrap_err());
    assert!(e.to_string().starts_with("parse: "));

    assert_eq!(Generic(1.5).to_string(), "generic 1.5");
    assert_eq!(Generic("s").to_string(), "generic s");
}

// The field's name and the attributes come from the macro's caller, while `self` belongs to
// the generated method: the source access must still find it.
macro_rules! caller_named_source {
    ($name:ident, $f:ident) => {
        #[derive(Debug, Error)]
        #[error("wrapped")]
        pub struct $name {
            $f: io::Error,
        }
    };
}

caller_named_source!(ByName, source);

macro_rules! caller_attributes {
    ($name:ident, $(#[$m:meta])*) => {
        #[derive(Debug, Error)]
        $(#[$m])*
        pub struct $name(io::Error);
    };
}

caller_attributes!(Forwarded, #[error(transparent)]);

macro_rules! caller_variant_attributes {
    ($name:ident, $(#[$m:meta])*) => {
        #[derive(Debug, Error)]
        pub enum $name {
            $(#[$m])*
            Io(io::Error),
        }
    };
}

caller_variant_attributes!(ForwardedVariant, #[error(transparent)]);

#[test]
fn caller_spans_keep_the_generated_self() {
    let by_name = ByName {
        source: io::Error::other("inner"),
    };
    assert_eq!(addr(by_name.source().unwrap()), addr(&by_name.source));
    let forwarded = Forwarded(io::Error::other("inner"));
    assert_eq!(forwarded.to_string(), "inner");
    let variant = ForwardedVariant::Io(io::Error::other("inner"));
    assert_eq!(variant.to_string(), "inner");
    assert!(variant.source().is_none());
}
