// Compiles the C++ engine (`cpp/engine.cc`, which includes `cpp/src/*.cc`) into a static library linked into the macro.
use std::io::ErrorKind;
use std::path::PathBuf;
use std::process::{exit, Stdio};
use std::{env, fs};

/// The optimisation level of the engine, whatever the cargo profile says (cargo builds proc
/// macros unoptimised by default). Unoptimised, an expansion takes about six times as long;
/// -O1 runs about as fast as -O2, and every user compiles the engine a fifth faster with it.
const OPT_LEVEL: u32 = 1;

const SOURCE_DIR: &str = "cpp/src";
const INCLUDE_DIR: &str = "cpp/include";

/// The engine as one translation unit: it includes every engine source (the lexer, which only
/// the tools and tests need, excepted). One unit parses the standard headers once.
const ENGINE_UNIT: &str = "cpp/engine.cc";

/// Standard headers the engine needs: a compiler without a C++17 library fails on these.
const PROBE: &str = r#"#include <string>
#include <string_view>
#include <vector>
int main() { std::vector<std::string> v{std::string(std::string_view("ok"))}; return v.size() - 1; }
"#;

fn main() {
    println!("cargo:rerun-if-changed={SOURCE_DIR}");
    println!("cargo:rerun-if-changed={INCLUDE_DIR}");
    println!("cargo:rerun-if-changed={ENGINE_UNIT}");

    let mut build = cc::Build::new();
    build
        .cpp(true)
        .std("c++17")
        .include(SOURCE_DIR)
        .include(INCLUDE_DIR)
        .opt_level(OPT_LEVEL)
        // Debug information would add a third to the engine's compile time; CXXFLAGS=-g
        // brings it back for whoever debugs the engine inside the compiler.
        .debug(false)
        .warnings(true)
        .extra_warnings(true)
        .warnings_into_errors(false)
        .file(ENGINE_UNIT);

    let compiler = match build.try_get_compiler() {
        Ok(compiler) => compiler,
        Err(e) => fail(&format!(
            "no C++ compiler is configured for this target: {e}"
        )),
    };
    if !compiler.is_like_msvc() {
        // The engine's symbols stay inside the macro library; only the C ABI is called.
        build.flag("-fvisibility=hidden");
        probe(&compiler);
    }
    if let Err(e) = build.try_compile("zorvel_engine") {
        eprintln!("{e}");
        fail(&format!(
            "compiling the C++ engine with `{}` failed; its messages are above",
            compiler.path().display()
        ));
    }
}

/// Checks that the compiler runs and knows C++17, so that a missing compiler or standard
/// library is reported as such rather than as a wall of errors from the engine's sources.
fn probe(compiler: &cc::Tool) {
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let source = out_dir.join("zorvel_probe.cc");
    if let Err(e) = fs::write(&source, PROBE) {
        fail(&format!("cannot write `{}`: {e}", source.display()));
    }
    let mut command = compiler.to_command();
    command
        .args(["-std=c++17", "-fsyntax-only"])
        .arg(&source)
        .stdin(Stdio::null());
    let path = compiler.path().display();
    match command.output() {
        Ok(output) if output.status.success() => {}
        Ok(output) => {
            let stderr = String::from_utf8_lossy(&output.stderr);
            for line in stderr.lines().take(10) {
                println!("cargo:warning={line}");
            }
            fail(&format!(
                "the C++ compiler `{path}` cannot compile C++17 with its standard library; \
                 install a C++17 compiler with its standard library (g++, or clang++ with \
                 libstdc++ or libc++), or point CXX at one"
            ));
        }
        Err(e) if e.kind() == ErrorKind::NotFound => fail(&format!(
            "no C++ compiler found (tried `{path}`); install g++ or clang++ (on Debian and \
             Ubuntu: `apt-get install g++`), or set CXX to the compiler to use"
        )),
        Err(e) => fail(&format!("cannot run the C++ compiler `{path}`: {e}")),
    }
}

/// Stops the build with a message a person can act on, shown as a warning and in the error.
fn fail(message: &str) -> ! {
    println!("cargo:warning=zorvel-derive: {message}");
    eprintln!("error: zorvel-derive: {message}");
    exit(1);
}
