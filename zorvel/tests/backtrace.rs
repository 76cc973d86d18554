//! Backtraces handed out through `provide`: a `Backtrace` field, `#[backtrace]` on an
//! `Option<Backtrace>` or on the source, the source asked first, and capture in `From`.
//! Needs the provide API, so it runs only where the build script found it.
#![cfg(zorvel_nightly)]
#![cfg_attr(zorvel_nightly, feature(error_generic_member_access))]

use std::backtrace::Backtrace;
use std::error::{request_ref, Error as StdError};
use std::fmt;

use zorvel::Error;

fn addr<T: ?Sized>(r: &T) -> *const () {
    std::ptr::from_ref(r).cast()
}

/// Where the backtrace that `e` provides lives, if it provides one.
fn provided(e: &(dyn StdError + 'static)) -> Option<*const ()> {
    request_ref::<Backtrace>(e).map(addr)
}

/// A hand-written error without a backtrace.
#[derive(Debug)]
struct Leaf;

impl fmt::Display for Leaf {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("leaf")
    }
}

impl StdError for Leaf {}

#[derive(Debug, Error)]
#[error("plain")]
struct Plain {
    backtrace: Backtrace,
}

impl Plain {
    fn new() -> Self {
        Plain {
            backtrace: Backtrace::capture(),
        }
    }
}

#[derive(Debug, Error)]
#[error("optional")]
struct Optional {
    #[backtrace]
    trace: Option<Backtrace>,
}

#[derive(Debug, Error)]
#[error("tuple")]
struct Tuple(#[source] Leaf, Backtrace);

#[test]
fn own_backtrace_field() {
    let e = Plain::new();
    assert_eq!(provided(&e), Some(addr(&e.backtrace)));

    let e = Optional {
        trace: Some(Backtrace::capture()),
    };
    assert_eq!(provided(&e), Some(addr(e.trace.as_ref().unwrap())));
    assert_eq!(provided(&Optional { trace: None }), None);

    // The source has no backtrace of its own, so the field's is the one found.
    let e = Tuple(Leaf, Backtrace::capture());
    assert_eq!(provided(&e), Some(addr(&e.1)));
    assert_eq!(e.source().map(addr), Some(addr(&e.0)));
}

#[derive(Debug, Error)]
#[error("captured")]
struct Captured {
    #[from]
    source: Leaf,
    backtrace: Backtrace,
}

#[derive(Debug, Error)]
#[error("captured optional")]
struct CapturedOptional(#[from] Leaf, #[backtrace] Option<Backtrace>);

#[test]
fn from_captures_a_backtrace() {
    let e = Captured::from(Leaf);
    assert_eq!(provided(&e), Some(addr(&e.backtrace)));
    assert_eq!(e.source().map(addr), Some(addr(&e.source)));

    let e = CapturedOptional::from(Leaf);
    assert!(e.1.is_some());
    assert_eq!(provided(&e), Some(addr(e.1.as_ref().unwrap())));
}

#[derive(Debug, Error)]
#[error("through source")]
struct ThroughSource {
    #[source]
    #[backtrace]
    inner: Plain,
}

// A struct asks its source first, whatever the backtrace field carries.
#[derive(Debug, Error)]
#[error("source first")]
struct SourceFirst {
    source: Plain,
    backtrace: Backtrace,
}

#[derive(Debug, Error)]
#[error("source first, marked")]
struct SourceFirstMarked {
    #[source]
    inner: Plain,
    #[backtrace]
    trace: Backtrace,
}

#[derive(Debug, Error)]
#[error("both optional")]
struct BothOptional {
    source: Option<Plain>,
    #[backtrace]
    backtrace: Option<Backtrace>,
}

#[derive(Debug, Error)]
#[error("dynamic source")]
struct DynamicSource {
    source: Box<dyn StdError + Send + Sync>,
    backtrace: Backtrace,
}

#[test]
fn struct_source_backtrace_comes_first() {
    let e = ThroughSource {
        inner: Plain::new(),
    };
    assert_eq!(provided(&e), Some(addr(&e.inner.backtrace)));

    let e = SourceFirst {
        source: Plain::new(),
        backtrace: Backtrace::capture(),
    };
    assert_eq!(provided(&e), Some(addr(&e.source.backtrace)));

    let e = SourceFirstMarked {
        inner: Plain::new(),
        trace: Backtrace::capture(),
    };
    assert_eq!(provided(&e), Some(addr(&e.inner.backtrace)));

    let e = BothOptional {
        source: Some(Plain::new()),
        backtrace: Some(Backtrace::capture()),
    };
    assert_eq!(
        provided(&e),
        Some(addr(&e.source.as_ref().unwrap().backtrace))
    );
    let e = BothOptional {
        source: None,
        backtrace: Some(Backtrace::capture()),
    };
    assert_eq!(provided(&e), Some(addr(e.backtrace.as_ref().unwrap())));
    let e = BothOptional {
        source: None,
        backtrace: None,
    };
    assert_eq!(provided(&e), None);

    let e = DynamicSource {
        source: Box::new(Plain::new()),
        backtrace: Backtrace::capture(),
    };
    let inner = e.source.downcast_ref::<Plain>().unwrap();
    assert_eq!(provided(&e), Some(addr(&inner.backtrace)));
    let e = DynamicSource {
        source: Box::new(Leaf),
        backtrace: Backtrace::capture(),
    };
    assert_eq!(provided(&e), Some(addr(&e.backtrace)));
}

#[derive(Debug, Error)]
enum Traced {
    // The backtrace found by its type: the source is asked first.
    #[error("by type")]
    ByType { source: Plain, backtrace: Backtrace },
    // `#[backtrace]` on a field other than the source: only the variant's own is provided.
    #[error("marked")]
    Marked {
        #[source]
        inner: Plain,
        #[backtrace]
        trace: Backtrace,
    },
    // `#[backtrace]` on the source itself: the source's backtrace.
    #[error("through")]
    Through(
        #[from]
        #[backtrace]
        Plain,
    ),
    #[error("optional")]
    Optional {
        #[backtrace]
        trace: Option<Backtrace>,
    },
    #[error("captured")]
    Captured {
        #[from]
        source: Leaf,
        backtrace: Backtrace,
    },
    #[error("own")]
    Own(Backtrace),
    #[error("nothing")]
    Nothing,
}

#[test]
fn enum_arms() {
    let e = Traced::ByType {
        source: Plain::new(),
        backtrace: Backtrace::capture(),
    };
    let Traced::ByType { source, .. } = &e else {
        unreachable!()
    };
    assert_eq!(provided(&e), Some(addr(&source.backtrace)));

    let e = Traced::Marked {
        inner: Plain::new(),
        trace: Backtrace::capture(),
    };
    let Traced::Marked { trace, inner } = &e else {
        unreachable!()
    };
    assert_eq!(provided(&e), Some(addr(trace)));
    assert_eq!(e.source().map(addr), Some(addr(inner)));

    let e = Traced::from(Plain::new());
    let Traced::Through(plain) = &e else {
        unreachable!()
    };
    assert_eq!(provided(&e), Some(addr(&plain.backtrace)));

    let e = Traced::Optional {
        trace: Some(Backtrace::capture()),
    };
    let Traced::Optional { trace } = &e else {
        unreachable!()
    };
    assert_eq!(provided(&e), Some(addr(trace.as_ref().unwrap())));
    assert_eq!(provided(&Traced::Optional { trace: None }), None);

    let e = Traced::from(Leaf);
    let Traced::Captured { backtrace, .. } = &e else {
        unreachable!()
    };
    assert_eq!(provided(&e), Some(addr(backtrace)));

    let e = Traced::Own(Backtrace::capture());
    let Traced::Own(own) = &e else { unreachable!() };
    assert_eq!(provided(&e), Some(addr(own)));

    assert_eq!(provided(&Traced::Nothing), None);
}

/// A transparent error whose one field is `#[backtrace]`: every request goes to that field.
#[derive(Debug, Error)]
#[error(transparent)]
struct Forwarding(#[backtrace] Plain);

/// Without the attribute a transparent error provides nothing.
#[derive(Debug, Error)]
#[error(transparent)]
struct Silent(Plain);

#[derive(Debug, Error)]
enum Wrapping {
    #[error(transparent)]
    Forwarding(
        #[from]
        #[backtrace]
        Plain,
    ),
    #[error(transparent)]
    Io(#[backtrace] std::io::Error),
    #[error(transparent)]
    Silent(Leaf),
}

#[test]
fn transparent_backtrace_field() {
    let e = Forwarding(Plain::new());
    assert_eq!(provided(&e), Some(addr(&e.0.backtrace)));
    assert_eq!(e.source().map(addr), e.0.source().map(addr));
    assert_eq!(provided(&Silent(Plain::new())), None);

    let e = Wrapping::from(Plain::new());
    let Wrapping::Forwarding(plain) = &e else {
        unreachable!()
    };
    assert_eq!(provided(&e), Some(addr(&plain.backtrace)));
    assert_eq!(provided(&Wrapping::Io(std::io::Error::other("x"))), None);
    assert_eq!(provided(&Wrapping::Silent(Leaf)), None);
}
