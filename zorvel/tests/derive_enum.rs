//! Enums deriving `Error`: one arm per variant, inherited messages, transparent variants,
//! per-variant sources and one `From` impl per `#[from]` variant.

use std::error::Error as StdError;
use std::fmt;
use std::io;
use std::num::ParseIntError;

use zorvel::Error;

mod common;
use common::{addr, assert_error, source_addr, Leaf, Middle};

#[derive(Debug, Error)]
enum DataError {
    #[error("data store disconnected")]
    Disconnect(#[from] io::Error),
    #[error("the data for key `{0}` is not available")]
    Redaction(String),
    #[error("invalid header (expected {expected:?}, found {found:?})")]
    InvalidHeader { expected: String, found: String },
    #[error("unknown data store error")]
    Unknown,
}

fn load() -> Result<(), DataError> {
    Err(io::Error::other("reset"))?;
    Ok(())
}

#[test]
fn each_variant_has_its_message_and_source() {
    let e = load().unwrap_err();
    assert_eq!(e.to_string(), "data store disconnected");
    let DataError::Disconnect(io) = &e else {
        panic!("expected Disconnect, got {e:?}");
    };
    assert_eq!(source_addr(&e), Some(addr(io)));

    let e = DataError::Redaction("k1".into());
    assert_eq!(e.to_string(), "the data for key `k1` is not available");
    assert!(e.source().is_none());

    let e = DataError::InvalidHeader {
        expected: "v2".into(),
        found: "v1".into(),
    };
    assert_eq!(
        e.to_string(),
        r#"invalid header (expected "v2", found "v1")"#
    );
    assert!(e.source().is_none());

    assert_eq!(DataError::Unknown.to_string(), "unknown data store error");
    assert!(DataError::Unknown.source().is_none());
}

// The enum's message is given to each variant without one, expanded against that variant's
// own fields; a variant with its own message keeps it.
#[derive(Debug, Error)]
#[error("request failed with code {code}")]
enum RequestError {
    Timeout {
        code: u16,
    },
    Refused {
        host: String,
        code: u16,
    },
    #[error("redirected to {0}")]
    Redirect(String),
}

#[derive(Debug, Error)]
#[error("slot {0}")]
enum SlotError {
    Empty(u8),
    Locked(u8, bool),
}

#[test]
fn enum_message_is_inherited_by_variants() {
    assert_eq!(
        RequestError::Timeout { code: 504 }.to_string(),
        "request failed with code 504"
    );
    let refused = RequestError::Refused {
        host: "h".into(),
        code: 111,
    };
    assert_eq!(refused.to_string(), "request failed with code 111");
    if let RequestError::Refused { host, .. } = &refused {
        assert_eq!(host, "h");
    }
    assert_eq!(
        RequestError::Redirect("elsewhere".into()).to_string(),
        "redirected to elsewhere"
    );

    assert_eq!(SlotError::Empty(3).to_string(), "slot 3");
    let locked = SlotError::Locked(4, true);
    assert_eq!(locked.to_string(), "slot 4");
    assert!(matches!(locked, SlotError::Locked(_, true)));
}

#[derive(Debug, Error)]
#[error(transparent)]
enum AnyError {
    Mid(Middle),
    Named {
        inner: Middle,
    },
    Boxed(Box<dyn StdError + Send + Sync>),
    #[error("own message for {0}")]
    Own(u8),
}

#[test]
fn transparent_enum_forwards_display_and_source() {
    let e = AnyError::Mid(Middle { leaf: Leaf });
    assert_eq!(format!("{e:>8}"), "  middle");
    let AnyError::Mid(mid) = &e else {
        unreachable!()
    };
    assert_eq!(source_addr(&e), Some(addr(&mid.leaf)));

    let e = AnyError::Named {
        inner: Middle { leaf: Leaf },
    };
    assert_eq!(e.to_string(), "middle");
    let AnyError::Named { inner } = &e else {
        unreachable!()
    };
    assert_eq!(source_addr(&e), Some(addr(&inner.leaf)));

    let e = AnyError::Boxed(Box::new(Middle { leaf: Leaf }));
    assert_eq!(e.to_string(), "middle");
    let AnyError::Boxed(boxed) = &e else {
        unreachable!()
    };
    let mid = boxed.downcast_ref::<Middle>().unwrap();
    assert_eq!(source_addr(&e), Some(addr(&mid.leaf)));

    // A variant with its own message is not transparent.
    let e = AnyError::Own(9);
    assert_eq!(e.to_string(), "own message for 9");
    assert!(e.source().is_none());
}

#[derive(Debug, Error)]
enum Mixed {
    #[error(transparent)]
    Forward(Middle),
    #[error("wrapped {0}")]
    Wrapped(#[source] Middle),
}

#[test]
fn transparent_and_wrapping_variants_differ() {
    let e = Mixed::Forward(Middle { leaf: Leaf });
    assert_eq!(e.to_string(), "middle");
    let Mixed::Forward(mid) = &e else {
        unreachable!()
    };
    assert_eq!(source_addr(&e), Some(addr(&mid.leaf)));

    let e = Mixed::Wrapped(Middle { leaf: Leaf });
    assert_eq!(e.to_string(), "wrapped middle");
    let Mixed::Wrapped(mid) = &e else {
        unreachable!()
    };
    assert_eq!(source_addr(&e), Some(addr(mid)));
}

#[derive(Debug, Error)]
enum Sources {
    #[error("named")]
    Named { source: Leaf },
    #[error("tuple")]
    Tuple(#[source] Leaf),
    #[error("marked")]
    Marked {
        source: Leaf,
        #[source]
        cause: Middle,
    },
    #[error("optional")]
    Optional {
        #[source]
        cause: Option<Leaf>,
    },
    #[error("boxed")]
    Boxed(#[source] Box<dyn StdError + Send + Sync>),
    #[error("converted")]
    Converted {
        #[from]
        source: io::Error,
    },
    #[error("plain {0} {1}")]
    Plain(u8, Leaf),
    #[error("unit")]
    Unit,
}

#[test]
fn variant_sources() {
    let cases = [
        Sources::Named { source: Leaf },
        Sources::Tuple(Leaf),
        Sources::Marked {
            source: Leaf,
            cause: Middle { leaf: Leaf },
        },
        Sources::Optional { cause: Some(Leaf) },
        Sources::Optional { cause: None },
        Sources::Boxed(Box::new(Leaf)),
        Sources::from(io::Error::other("x")),
        Sources::Plain(1, Leaf),
        Sources::Unit,
    ];
    for e in &cases {
        let expected = match e {
            Sources::Named { source } => Some(addr(source)),
            Sources::Tuple(leaf) => Some(addr(leaf)),
            Sources::Marked { cause, source } => {
                assert_eq!(source.to_string(), "leaf");
                Some(addr(cause))
            }
            Sources::Optional { cause } => cause.as_ref().map(addr),
            Sources::Boxed(boxed) => Some(addr(&**boxed)),
            Sources::Converted { source } => Some(addr(source)),
            Sources::Plain(..) | Sources::Unit => None,
        };
        assert_eq!(source_addr(e), expected, "{e:?}");
    }
    assert_eq!(cases[7].to_string(), "plain 1 leaf");
}

#[derive(Debug, Error)]
enum Conversions {
    #[error("io")]
    Io(#[from] io::Error),
    #[error("parse")]
    Parse(#[from] ParseIntError),
    #[error("format")]
    Format(#[from] fmt::Error),
    #[error("optional")]
    Optional(#[from] Option<Middle>),
}

fn parse_and_write(text: &str, fail_write: bool) -> Result<i64, Conversions> {
    let n: i64 = text.parse()?;
    if fail_write {
        Err(fmt::Error)?;
    }
    if n < 0 {
        Err(io::Error::other("negative"))?;
    }
    Ok(n)
}

#[test]
fn one_from_impl_per_from_variant() {
    assert_eq!(parse_and_write("5", false).unwrap(), 5);
    assert!(matches!(
        parse_and_write("five", false),
        Err(Conversions::Parse(_))
    ));
    assert!(matches!(
        parse_and_write("5", true),
        Err(Conversions::Format(_))
    ));
    let e = parse_and_write("-5", false).unwrap_err();
    assert_eq!(e.to_string(), "io");
    let Conversions::Io(io) = &e else {
        unreachable!()
    };
    assert_eq!(source_addr(&e), Some(addr(io)));

    let e = Conversions::from(Middle { leaf: Leaf });
    let Conversions::Optional(Some(mid)) = &e else {
        unreachable!()
    };
    assert_eq!(source_addr(&e), Some(addr(mid)));
    assert!(Conversions::Optional(None).source().is_none());
}

// Without any message the enum gets no `Display` impl, so writing one by hand does not conflict.
#[derive(Debug, Error)]
enum HandWritten {
    #[error(transparent)]
    Forward(Middle),
    Other,
}

impl fmt::Display for HandWritten {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self {
            HandWritten::Forward(_) => f.write_str("by hand: forward"),
            HandWritten::Other => f.write_str("by hand: other"),
        }
    }
}

#[test]
fn enum_without_messages_keeps_its_own_display() {
    let e = HandWritten::Forward(Middle { leaf: Leaf });
    assert_eq!(e.to_string(), "by hand: forward");
    let HandWritten::Forward(mid) = &e else {
        unreachable!()
    };
    assert_eq!(source_addr(&e), Some(addr(&mid.leaf)));
    assert_eq!(HandWritten::Other.to_string(), "by hand: other");
    assert!(HandWritten::Other.source().is_none());
}

#[derive(Debug, Error)]
enum Never {}

#[derive(Debug, Error)]
#[error("only")]
enum Single {
    Only,
}

#[test]
fn empty_and_single_variant_enums() {
    assert_error::<Never>();
    let _: fn(&Never) -> String = ToString::to_string;
    assert_eq!(Single::Only.to_string(), "only");
    assert!(Single::Only.source().is_none());
}
