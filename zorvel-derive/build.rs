// Compiles the C++ engine (`cpp/engine.cc`, which includes `cpp/src/*.cc`) into a static library
// linked into the macro; `build/cxx.rs` holds how.
#[path = "build/cxx.rs"]
mod cxx;

fn main() {
    cxx::Library {
        name: "zorvel_engine",
        // The engine as one translation unit: it includes every engine source but the lexer,
        // which only the tools and tests need. One unit parses the standard headers once.
        units: &["cpp/engine.cc"],
        include_dirs: &["cpp/src", "cpp/include"],
        watched: &["cpp/engine.cc", "cpp/src", "cpp/include", "build/cxx.rs"],
    }
    .build();
}
