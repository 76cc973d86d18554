//! Structs deriving `Error`: messages, sources, `From` conversions and transparent forwarding.

use std::error::Error as StdError;
use std::io;

use zorvel::Error;

mod common;
use common::{addr, source_addr, Leaf, Middle};

#[derive(Debug, Error)]
#[error("unit failure")]
struct Unit;

#[derive(Debug, Error)]
#[error("io error: {0}")]
struct IoError(#[from] io::Error);

#[derive(Debug, Error)]
#[error("setting {name} is missing (line {line})")]
struct Missing {
    name: String,
    line: u32,
}

#[derive(Debug, Error)]
#[error("pair {0} and {1}")]
struct Pair(i32, &'static str);

#[test]
fn messages_of_unit_tuple_and_named_structs() {
    assert_eq!(Unit.to_string(), "unit failure");
    assert_eq!(Pair(-3, "x").to_string(), "pair -3 and x");
    let missing = Missing {
        name: "port".into(),
        line: 12,
    };
    assert_eq!(missing.to_string(), "setting port is missing (line 12)");
    assert_eq!(
        IoError(io::Error::other("disk full")).to_string(),
        "io error: disk full"
    );
}

#[test]
fn structs_without_a_source_field_have_none() {
    // A tuple field is never the source by position or type, only by attribute.
    #[derive(Debug, Error)]
    #[error("tuple {0}")]
    struct TupleOfError(Leaf);

    assert!(Unit.source().is_none());
    assert!(Pair(1, "a").source().is_none());
    let tuple = TupleOfError(Leaf);
    assert!(tuple.source().is_none());
    assert_eq!(tuple.to_string(), "tuple leaf");
}

#[derive(Debug, Error)]
#[error("by attribute ({note})")]
struct ByAttribute {
    note: &'static str,
    #[source]
    cause: Leaf,
}

#[derive(Debug, Error)]
#[error("by name")]
struct ByName {
    source: Leaf,
}

// The marked field wins over an earlier unmarked field named `source`.
#[derive(Debug, Error)]
#[error("marked wins over {source}")]
struct MarkedWins {
    source: Leaf,
    #[source]
    cause: Leaf,
}

#[derive(Debug, Error)]
#[error("boxed")]
struct Boxed {
    #[source]
    inner: Box<dyn StdError + Send + Sync>,
}

#[derive(Debug, Error)]
#[error("boxed by name")]
struct BoxedByName {
    source: Box<dyn StdError + Send + Sync + 'static>,
}

#[test]
fn source_is_the_field_itself() {
    let e = ByAttribute {
        note: "n",
        cause: Leaf,
    };
    assert_eq!(e.to_string(), "by attribute (n)");
    assert_eq!(source_addr(&e), Some(addr(&e.cause)));

    let e = ByName { source: Leaf };
    assert_eq!(source_addr(&e), Some(addr(&e.source)));

    let e = MarkedWins {
        source: Leaf,
        cause: Leaf,
    };
    assert_eq!(e.to_string(), "marked wins over leaf");
    assert_eq!(source_addr(&e), Some(addr(&e.cause)));

    // A boxed source is the boxed error, not the box.
    let e = Boxed {
        inner: Box::new(Middle { leaf: Leaf }),
    };
    assert_eq!(source_addr(&e), Some(addr(&*e.inner)));
    assert_eq!(e.source().unwrap().to_string(), "middle");

    let e = BoxedByName {
        source: "plain text".into(),
    };
    assert_eq!(source_addr(&e), Some(addr(&*e.source)));
    assert_eq!(e.source().unwrap().to_string(), "plain text");
}

#[derive(Debug, Error)]
#[error("maybe")]
struct Maybe {
    #[source]
    cause: Option<Leaf>,
}

#[derive(Debug, Error)]
#[error("maybe io")]
struct MaybeByName {
    source: Option<io::Error>,
}

#[test]
fn option_sources() {
    assert!(Maybe { cause: None }.source().is_none());
    let e = Maybe { cause: Some(Leaf) };
    assert_eq!(source_addr(&e), Some(addr(e.cause.as_ref().unwrap())));

    assert!(MaybeByName { source: None }.source().is_none());
    let e = MaybeByName {
        source: Some(io::Error::other("inner")),
    };
    assert_eq!(source_addr(&e), Some(addr(e.source.as_ref().unwrap())));
}

#[derive(Debug, Error)]
#[error("named from")]
struct NamedFrom {
    #[from]
    source: Middle,
}

// `#[source]` and `#[from]` may stand on the same field.
#[derive(Debug, Error)]
#[error("both attributes")]
struct SourceAndFrom(
    #[source]
    #[from]
    Leaf,
);

// `From<Leaf>`, not `From<Option<Leaf>>`.
#[derive(Debug, Error)]
#[error("optional from")]
struct OptionalFrom {
    #[from]
    cause: Option<Leaf>,
}

fn read_config() -> Result<(), IoError> {
    Err(io::Error::new(io::ErrorKind::NotFound, "gone"))?;
    Ok(())
}

fn convert_middle() -> Result<(), NamedFrom> {
    Err(Middle { leaf: Leaf })?
}

#[test]
fn question_mark_goes_through_from() {
    let e = read_config().unwrap_err();
    assert_eq!(e.0.kind(), io::ErrorKind::NotFound);
    assert_eq!(e.to_string(), "io error: gone");
    assert_eq!(source_addr(&e), Some(addr(&e.0)));

    let e = convert_middle().unwrap_err();
    assert_eq!(source_addr(&e), Some(addr(&e.source)));

    let e = SourceAndFrom::from(Leaf);
    assert_eq!(source_addr(&e), Some(addr(&e.0)));

    let e = OptionalFrom::from(Leaf);
    assert!(e.cause.is_some());
    assert_eq!(source_addr(&e), Some(addr(e.cause.as_ref().unwrap())));
}

// `#[from(...)]` and `#[from = ...]` are not the `from` attribute: no `From` impl comes of them,
// so these hand-written ones do not conflict.
#[derive(Debug, Error)]
#[error("ignored from {0}")]
struct IgnoredFrom(#[from(skip)] Leaf, #[from = 1] u8);

impl From<Leaf> for IgnoredFrom {
    fn from(leaf: Leaf) -> Self {
        IgnoredFrom(leaf, 7)
    }
}

#[test]
fn from_with_arguments_is_ignored() {
    let e = IgnoredFrom::from(Leaf);
    assert_eq!(e.1, 7);
    assert!(e.source().is_none());
}

#[derive(Debug, Error)]
#[error(transparent)]
struct Forward(Middle);

#[derive(Debug, Error)]
#[error(transparent)]
struct ForwardNamed {
    inner: Middle,
}

#[derive(Debug, Error)]
#[error(transparent)]
struct ForwardFrom(#[from] Middle);

#[derive(Debug, Error)]
#[error(transparent)]
struct Opaque(Box<dyn StdError + Send + Sync>);

#[test]
fn transparent_structs_forward_display_and_source() {
    let e = Forward(Middle { leaf: Leaf });
    assert_eq!(e.to_string(), "middle");
    // The formatter itself is handed on, flags included.
    assert_eq!(format!("[{e:>8}]"), "[  middle]");
    // The source of a transparent error is the source of its field, not the field.
    assert_eq!(source_addr(&e), Some(addr(&e.0.leaf)));

    let e = ForwardNamed {
        inner: Middle { leaf: Leaf },
    };
    assert_eq!(e.to_string(), "middle");
    assert_eq!(source_addr(&e), Some(addr(&e.inner.leaf)));

    let e: ForwardFrom = Middle { leaf: Leaf }.into();
    assert_eq!(e.to_string(), "middle");
    assert_eq!(source_addr(&e), Some(addr(&e.0.leaf)));

    let e = Opaque(Box::new(Middle { leaf: Leaf }));
    assert_eq!(format!("{e:<8}|"), "middle  |");
    let middle = e.0.downcast_ref::<Middle>().unwrap();
    assert_eq!(source_addr(&e), Some(addr(&middle.leaf)));

    let e = Opaque(Box::new(Leaf));
    assert_eq!(e.to_string(), "leaf");
    assert!(e.source().is_none());
}

#[test]
fn derived_errors_box_into_dyn_error() {
    fn boxed() -> Result<(), Box<dyn StdError + Send + Sync>> {
        Err(Missing {
            name: "host".into(),
            line: 1,
        })?
    }
    let e = boxed().unwrap_err();
    assert_eq!(e.to_string(), "setting host is missing (line 1)");
    assert!(e.downcast_ref::<Missing>().is_some());
}
