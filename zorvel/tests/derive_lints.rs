//! The generated code compiles without a warning in a crate that denies them: every shape of
//! error below is built under these crate attributes. The clippy group takes effect when the
//! test targets are checked with `cargo clippy --all-targets -- -D warnings`.
#![deny(warnings)]
#![deny(clippy::all)]
#![deny(rust_2018_idioms)]
#![forbid(unsafe_code)]
#![deny(missing_docs)]

use std::error::Error as StdError;
use std::fmt::{Debug, Display};
use std::io;
use std::path::PathBuf;

use zorvel::Error;

/// A unit struct.
#[derive(Debug, Error)]
#[error("unit")]
pub struct Unit;

/// A tuple struct converted from `io::Error`.
#[derive(Debug, Error)]
#[error("io: {0}")]
pub struct Io(#[from] pub io::Error);

/// A struct with named fields, deprecated ones among them.
#[derive(Debug, Error)]
#[non_exhaustive]
#[error("{name} at {path:?} ({old_code}, {})", .old_reason)]
pub struct Named {
    /// The name.
    pub name: String,
    /// The path.
    pub path: PathBuf,
    /// A deprecated field shown in the message.
    #[deprecated = "use `name`"]
    pub old_code: u32,
    /// Another, shown through an argument.
    #[deprecated]
    pub old_reason: &'static str,
    /// The source.
    pub source: Option<io::Error>,
}

/// A transparent wrapper.
#[derive(Debug, Error)]
#[error(transparent)]
pub struct Transparent(#[from] pub Io);

/// A generic error with lifetimes, const parameters, defaults and a where clause.
#[derive(Debug, Error)]
#[error("{label} {value:?} {N}")]
pub struct Generic<'a, T: Debug = u8, const N: usize = 2>
where
    T: Clone,
{
    /// The label.
    pub label: &'a str,
    /// The value.
    pub value: T,
}

/// A generic transparent error.
#[derive(Debug, Error)]
#[error(transparent)]
pub struct Wrap<E>(pub E);

/// A generic error with an optional source.
#[derive(Debug, Error)]
#[error("maybe {tag}")]
pub struct Maybe<E, T: Display> {
    /// The source.
    #[source]
    pub inner: Option<E>,
    /// A tag.
    pub tag: T,
}

/// An enum with every kind of variant.
#[derive(Debug, Error)]
#[non_exhaustive]
pub enum Kinds {
    /// A unit variant.
    #[error("unit")]
    Unit,
    /// A tuple variant.
    #[error("tuple {0} {1:?}")]
    Tuple(u8, String),
    /// A named variant whose fields the message does not use.
    #[error("named")]
    Named {
        /// Unused by the message.
        a: u8,
        /// Unused as well.
        b: bool,
    },
    /// A deprecated variant.
    #[deprecated]
    #[error("old {0}")]
    Old(u8),
    /// A variant with a deprecated field.
    #[error("field {kept} {gone}")]
    Field {
        /// Kept.
        kept: u8,
        /// Deprecated.
        #[deprecated]
        gone: u8,
    },
    /// A transparent variant.
    #[error(transparent)]
    Forward(Transparent),
    /// A source with a `From` impl.
    #[error("parse")]
    #[non_exhaustive]
    Parse(#[from] std::num::ParseIntError),
    /// An optional source.
    #[error("optional")]
    Optional {
        /// The source.
        #[source]
        cause: Option<Box<dyn StdError + Send + Sync>>,
    },
}

/// A generic enum.
#[derive(Debug, Error)]
pub enum GenericEnum<T, E> {
    /// Shows `T`.
    #[error("value {0}")]
    Value(T),
    /// Forwards to `E`.
    #[error(transparent)]
    Inner(E),
}

/// An enum without variants.
#[derive(Debug, Error)]
pub enum Never {}

/// Uses every value, so that nothing is dead code.
/// A deprecated struct: the derive's impls are no use of it.
#[deprecated]
#[derive(Debug, Error)]
#[error("retired")]
pub struct Retired;

/// A deprecated enum.
#[deprecated]
#[derive(Debug, Error)]
pub enum RetiredKinds {
    /// With a source.
    #[error("io {0}")]
    Io(#[from] io::Error),
    /// Deprecated and transparent.
    #[deprecated]
    #[error(transparent)]
    Fmt(std::fmt::Error),
}

/// Deprecated fields that the generated methods read.
#[derive(Debug, Error)]
#[error("deprecated source")]
pub struct DeprecatedSource {
    #[deprecated]
    #[source]
    old: io::Error,
}

/// A deprecated field behind `#[error(transparent)]`.
#[derive(Debug, Error)]
#[error(transparent)]
pub struct DeprecatedTransparent(#[deprecated] io::Error);

#[allow(deprecated)]
#[test]
fn all_shapes_work() {
    assert_eq!(Unit.to_string(), "unit");
    let io: Io = io::Error::other("x").into();
    let t: Transparent = io.into();
    assert_eq!(t.to_string(), "io: x");
    let named = Named {
        name: "n".into(),
        path: PathBuf::from("p"),
        old_code: 3,
        old_reason: "why",
        source: None,
    };
    assert_eq!(named.to_string(), r#"n at "p" (3, why)"#);
    assert!(named.source().is_none());
    let g: Generic<'_> = Generic {
        label: "l",
        value: 1,
    };
    assert_eq!(g.to_string(), "l 1 2");
    assert_eq!(Wrap(Unit).to_string(), "unit");
    let maybe = Maybe::<Unit, char> {
        inner: Some(Unit),
        tag: 't',
    };
    assert!(maybe.source().is_some());
    assert_eq!(maybe.to_string(), "maybe t");

    let kinds = [
        Kinds::Unit,
        Kinds::Tuple(1, "s".into()),
        Kinds::Named { a: 1, b: true },
        Kinds::Old(2),
        Kinds::Field { kept: 1, gone: 2 },
        Kinds::Forward(t),
        Kinds::from("x".parse::<u8>().unwrap_err()),
        Kinds::Optional { cause: None },
    ];
    let shown: Vec<String> = kinds.iter().map(ToString::to_string).collect();
    assert_eq!(
        shown[..5],
        ["unit", r#"tuple 1 "s""#, "named", "old 2", "field 1 2"]
    );
    if let Kinds::Named { a, b } = &kinds[2] {
        assert!(*a == 1 && *b);
    }
    let generic: GenericEnum<u8, Unit> = GenericEnum::Value(4);
    assert_eq!(generic.to_string(), "value 4");
    assert!(GenericEnum::<u8, Unit>::Inner(Unit).source().is_none());
    let _: fn(&Never) -> String = ToString::to_string;
}
