// Compiles the engine, the lexer and the tool's C++ into a static library linked into the
// binary, with the same build logic as zorvel-derive's (`build/cxx.rs` there).
#[path = "../zorvel-derive/build/cxx.rs"]
mod cxx;

fn main() {
    if std::env::var("CARGO_CFG_TARGET_FAMILY").as_deref() != Ok("unix") {
        // The tool starts rustfmt through POSIX calls (pipes, fork, poll).
        cxx::fail("zorvel-expand runs on Unix-like hosts only");
    }
    cxx::Library {
        name: "zorvel_expand",
        units: &[
            "../zorvel-derive/cpp/engine.cc",
            "../zorvel-derive/cpp/src/tokens/lexer.cc",
            "../zorvel-derive/cpp/tools/zorvel_expand.cc",
        ],
        unoptimised_units: &["../zorvel-derive/cpp/engine_cold.cc"],
        include_dirs: &["../zorvel-derive/cpp/src", "../zorvel-derive/cpp/include"],
        watched: &[
            "../zorvel-derive/cpp/engine.cc",
            "../zorvel-derive/cpp/engine_cold.cc",
            "../zorvel-derive/cpp/src",
            "../zorvel-derive/cpp/include",
            "../zorvel-derive/cpp/tools/zorvel_expand.cc",
            "../zorvel-derive/build/cxx.rs",
        ],
    }
    .build();
}
