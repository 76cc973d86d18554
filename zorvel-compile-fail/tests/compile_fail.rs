//! Programs the compiler must reject, with the messages and spans it must show. The expected
//! output is that of a stable compiler without the provide API, so the cases do not run where
//! RUSTC_BOOTSTRAP turns it on.

#[test]
fn ui() {
    if option_env!("RUSTC_BOOTSTRAP").is_some() {
        eprintln!("skipped: the expected output is that of a stable compiler");
        return;
    }
    trybuild::TestCases::new().compile_fail("tests/ui/*.rs");
}
