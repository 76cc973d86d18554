//! Generic errors: bounds inferred from the fields the impls use, several instantiations of one
//! type, lifetimes, const parameters, defaults and the item's own where clause.

use std::error::Error as StdError;
use std::fmt::{Debug, Display};
use std::io;
use std::marker::PhantomData;

use zorvel::Error;

mod common;
use common::{addr, assert_error, source_addr, Leaf, Middle};

#[derive(Debug, Error)]
#[error("{0}")]
struct Shown<T>(T);

#[test]
fn displayed_parameter_at_several_types() {
    assert_eq!(Shown(42).to_string(), "42");
    assert_eq!(Shown(String::from("text")).to_string(), "text");
    assert_eq!(Shown(Leaf).to_string(), "leaf");
    assert_eq!(Shown(Shown('c')).to_string(), "c");
    assert!(Shown(Leaf).source().is_none());
    assert_error::<Shown<i32>>();
    assert_error::<Shown<&'static str>>();
}

#[derive(Debug, Error)]
#[error(transparent)]
struct Wrap<E>(E);

#[test]
fn transparent_parameter() {
    let e = Wrap(Middle { leaf: Leaf });
    assert_eq!(e.to_string(), "middle");
    assert_eq!(source_addr(&e), Some(addr(&e.0.leaf)));

    let e = Wrap(io::Error::other("broken pipe"));
    assert_eq!(e.to_string(), "broken pipe");
    assert!(e.source().is_none());

    // A wrapper of a wrapper is still an error.
    let e = Wrap(Wrap(Middle { leaf: Leaf }));
    assert_eq!(source_addr(&e), Some(addr(&e.0 .0.leaf)));
}

#[derive(Debug, Error)]
#[error("wrapped")]
struct WithSource<E> {
    #[source]
    inner: E,
}

// The bound is on `E`, not on `Option<E>`.
#[derive(Debug, Error)]
#[error("maybe wrapped")]
struct MaybeSource<E> {
    #[source]
    inner: Option<E>,
}

#[derive(Debug, Error)]
#[error("converted")]
struct Converted<E>(#[from] E);

#[test]
fn source_parameter_at_several_types() {
    fn convert() -> Result<(), Converted<io::Error>> {
        Err(io::Error::other("converted"))?
    }

    let e = WithSource { inner: Leaf };
    assert_eq!(source_addr(&e), Some(addr(&e.inner)));
    let e = WithSource {
        inner: io::Error::other("x"),
    };
    assert_eq!(source_addr(&e), Some(addr(&e.inner)));
    assert_eq!(e.to_string(), "wrapped");

    let e = MaybeSource { inner: Some(Leaf) };
    assert_eq!(source_addr(&e), Some(addr(e.inner.as_ref().unwrap())));
    assert!(MaybeSource::<Leaf> { inner: None }.source().is_none());

    let e = convert().unwrap_err();
    assert_eq!(source_addr(&e), Some(addr(&e.0)));
    let e: Converted<Leaf> = Leaf.into();
    assert_eq!(source_addr(&e), Some(addr(&e.0)));
}

#[derive(Debug, Error)]
enum Either<L, R> {
    #[error("left {0}")]
    Left(L),
    #[error(transparent)]
    Right(R),
    #[error("both {left} / {right:?}")]
    Both { left: L, right: R },
    #[error("io")]
    Io(#[from] io::Error),
}

#[test]
fn generic_enum_at_several_types() {
    let e: Either<i32, Middle> = Either::Left(3);
    assert_eq!(e.to_string(), "left 3");
    assert!(e.source().is_none());

    let e: Either<i32, Middle> = Either::Right(Middle { leaf: Leaf });
    assert_eq!(e.to_string(), "middle");
    let Either::Right(mid) = &e else {
        unreachable!()
    };
    assert_eq!(source_addr(&e), Some(addr(&mid.leaf)));

    let e: Either<String, io::Error> = Either::Both {
        left: "l".into(),
        right: io::Error::other("r"),
    };
    assert!(e.to_string().starts_with("both l / Custom"));

    let e: Either<String, Leaf> = io::Error::other("x").into();
    assert_eq!(e.to_string(), "io");
    assert!(e.source().is_some());
    assert_error::<Either<&'static str, io::Error>>();
}

// A type parameter that no impl uses still makes the type an error for any `T: Debug`.
#[derive(Debug, Error)]
#[error("tagged")]
struct Tagged<T> {
    tag: PhantomData<T>,
    #[source]
    cause: Leaf,
}

#[derive(Debug, Error)]
#[error("nothing of {0:?}")]
enum Unused<T> {
    Nothing(PhantomData<T>),
}

#[test]
fn unused_parameters() {
    let e: Tagged<u8> = Tagged {
        tag: PhantomData,
        cause: Leaf,
    };
    assert_eq!(e.tag, PhantomData);
    assert_eq!(source_addr(&e), Some(addr(&e.cause)));
    assert_eq!(
        Unused::<String>::Nothing(PhantomData).to_string(),
        "nothing of PhantomData<alloc::string::String>"
    );
}

#[derive(Debug, Error)]
#[error("{name}: {value} x{N}")]
struct Config<'a, T: Debug = u8, const N: usize = 3>
where
    T: Display,
{
    name: &'a str,
    value: T,
}

// A reference field is not looked into, so the item states `T: Display` itself.
#[derive(Debug, Error)]
#[error("borrowed {0}")]
struct Borrowed<'a, T: Display + ?Sized>(&'a T);

// The item's own predicate, without a trailing comma, then the inferred ones (`Config` above
// has one).
#[derive(Debug, Error)]
#[error("{0:?} and {1}")]
struct OwnPredicate<T, U>(T, U)
where
    T: Clone;

#[derive(Debug, Error)]
#[error("{0} / {1:?}")]
struct Nested<T>(Box<T>, Vec<T>);

#[test]
fn lifetimes_const_parameters_defaults_and_where_clauses() {
    let e: Config<'_> = Config {
        name: "retries",
        value: 5,
    };
    assert_eq!(e.to_string(), "retries: 5 x3");
    let e = Config::<'_, String, 7> {
        name: "mode",
        value: "fast".into(),
    };
    assert_eq!(e.to_string(), "mode: fast x7");
    assert_error::<Config<'static>>();
    assert_error::<Config<'static, i64, 0>>();

    assert_eq!(Borrowed("str slice").to_string(), "borrowed str slice");
    assert_eq!(Borrowed::<dyn Display>(&1.5).to_string(), "borrowed 1.5");

    assert_eq!(OwnPredicate('x', 2).to_string(), "'x' and 2");
    assert_eq!(Nested(Box::new(1), vec![2, 3]).to_string(), "1 / [2, 3]");
}
