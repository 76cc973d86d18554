//! Programs the compiler must reject, with the messages and spans it must show. The expected
//! output is that of a stable compiler; with the provide API turned on these are not run.
#![cfg(not(zorvel_nightly))]

#[test]
fn ui() {
    trybuild::TestCases::new().compile_fail("tests/ui/*.rs");
}
