//! `ZorvelProvide`, where the compiler offers the provide API (nightly, or RUSTC_BOOTSTRAP=1).
#![cfg(zorvel_nightly)]
#![feature(error_generic_member_access)]

use std::error::{request_ref, request_value, Error, Request};
use std::fmt::{self, Display};

use zorvel::__private::ZorvelProvide;

#[derive(Debug, PartialEq)]
struct Code(u16);

#[derive(Debug)]
struct Leaf(Code);

impl Display for Leaf {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("leaf")
    }
}

impl Error for Leaf {
    fn provide<'a>(&'a self, request: &mut Request<'a>) {
        request.provide_ref::<Code>(&self.0).provide_value::<u32>(7);
    }
}

/// Forwards every request to its source, as a generated `provide` does.
#[derive(Debug)]
struct Outer<S>(S);

impl<S> Display for Outer<S> {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("outer")
    }
}

impl Error for Outer<Leaf> {
    fn provide<'a>(&'a self, request: &mut Request<'a>) {
        self.0.zorvel_provide(request);
    }
}

impl Error for Outer<Box<dyn Error + Send + Sync>> {
    fn provide<'a>(&'a self, request: &mut Request<'a>) {
        self.0.zorvel_provide(request);
    }
}

impl Error for Outer<Option<Leaf>> {
    fn provide<'a>(&'a self, request: &mut Request<'a>) {
        if let Some(source) = &self.0 {
            source.zorvel_provide(request);
        }
    }
}

#[test]
fn requests_reach_the_source() {
    let concrete = Outer(Leaf(Code(404)));
    let boxed: Outer<Box<dyn Error + Send + Sync>> = Outer(Box::new(Leaf(Code(500))));
    let optional = Outer(Some(Leaf(Code(418))));
    let cases: [(&dyn Error, Code); 3] = [
        (&concrete, Code(404)),
        (&boxed, Code(500)),
        (&optional, Code(418)),
    ];
    for (error, code) in cases {
        assert_eq!(request_ref::<Code>(error), Some(&code));
        assert_eq!(request_value::<u32>(error), Some(7));
    }
    assert_eq!(request_ref::<Code>(&Outer(None::<Leaf>)), None);
}
