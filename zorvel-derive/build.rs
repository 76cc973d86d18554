// Compiles the C++ engine (`cpp/src/*.cc`) into a static library linked into the macro.
use std::io::ErrorKind;
use std::path::PathBuf;
use std::process::{exit, Stdio};
use std::{env, fs};

/// The optimisation level of the engine, whatever the cargo profile says (cargo builds proc
/// macros unoptimised by default). Unoptimised, an expansion takes about six times as long;
/// -O1 runs about as fast as -O2, and every user compiles the engine a fifth faster with it.
const OPT_LEVEL: u32 = 1;

const SOURCE_DIR: &str = "cpp/src";

/// The lexer serves the tools, tests and fuzzers; the compiler hands the macro tokens.
const NOT_IN_MACRO: &[&str] = &["lexer.cc"];

/// The engine is compiled as this many translation units, each including a share of its
/// sources: every unit parses the same standard headers again, which costs more than the
/// parallelism of compiling file by file gains (two units halve the CPU time of twenty).
const UNITS: usize = 2;
const INCLUDE_DIR: &str = "cpp/include";

/// Standard headers the engine needs: a compiler without a C++17 library fails on these.
const PROBE: &str = r#"#include <string>
#include <string_view>
#include <vector>
int main() { std::vector<std::string> v{std::string(std::string_view("ok"))}; return v.size() - 1; }
"#;

fn main() {
    println!("cargo:rerun-if-changed={SOURCE_DIR}");
    println!("cargo:rerun-if-changed={INCLUDE_DIR}");

    let sources = unity_units(&engine_sources());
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
        .files(&sources);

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

fn engine_sources() -> Vec<PathBuf> {
    let entries = match fs::read_dir(SOURCE_DIR) {
        Ok(entries) => entries,
        Err(e) => fail(&format!(
            "cannot read the engine's sources in `{SOURCE_DIR}`: {e}"
        )),
    };
    let mut sources: Vec<PathBuf> = entries
        .filter_map(|entry| entry.ok().map(|entry| entry.path()))
        .filter(|path| path.extension().is_some_and(|ext| ext == "cc"))
        .filter(|path| {
            !path
                .file_name()
                .is_some_and(|name| NOT_IN_MACRO.iter().any(|skip| name == *skip))
        })
        .collect();
    sources.sort();
    if sources.is_empty() {
        fail(&format!(
            "no engine sources (`*.cc`) found in `{SOURCE_DIR}`"
        ));
    }
    sources
}

/// Writes the translation units into OUT_DIR, each including a share of the sources (by
/// size, largest first, to the lightest unit), and returns their paths.
fn unity_units(sources: &[PathBuf]) -> Vec<PathBuf> {
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let mut sized: Vec<(u64, PathBuf)> = sources
        .iter()
        .map(|path| {
            let size = fs::metadata(path).map_or(0, |m| m.len());
            let absolute = fs::canonicalize(path)
                .unwrap_or_else(|e| fail(&format!("cannot find `{}`: {e}", path.display())));
            (size, absolute)
        })
        .collect();
    sized.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(&b.1)));
    let mut units = vec![(0u64, String::new()); UNITS.min(sized.len())];
    for (size, path) in sized {
        let lightest = units
            .iter_mut()
            .min_by_key(|unit| unit.0)
            .expect("at least one unit");
        lightest.0 += size;
        let quoted = path
            .display()
            .to_string()
            .replace('\\', "\\\\")
            .replace('"', "\\\"");
        lightest.1.push_str(&format!("#include \"{quoted}\"\n"));
    }
    units
        .iter()
        .enumerate()
        .map(|(i, (_, text))| {
            let unit = out_dir.join(format!("zorvel_engine_{i}.cc"));
            // Rewritten only when it changes, so that the compiler's caches stay valid.
            if fs::read_to_string(&unit).ok().as_deref() != Some(text.as_str()) {
                if let Err(e) = fs::write(&unit, text) {
                    fail(&format!("cannot write `{}`: {e}", unit.display()));
                }
            }
            unit
        })
        .collect()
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
