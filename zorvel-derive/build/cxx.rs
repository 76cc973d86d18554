// Compiles C++ translation units into a static library and links it, with the C++ runtime, into
// the crate being built. Shared by the build scripts of zorvel-derive (the engine) and
// zorvel-expand (the engine, the lexer and the tool), so that both build the engine alike.
//
// On Unix-like hosts the compiler is run directly: `CXX` (or `CXX_<target>`, `HOST_CXX`,
// `TARGET_CXX`, as `cc` reads them), else `c++`; `CXX` may name a wrapper before the compiler
// (`ccache c++`) and arguments after it. `CPPFLAGS` and `CXXFLAGS` come after our own flags,
// so they win. The archive is written by `AR`, else `ar`. MSVC hosts go through `cc`, which
// knows how to find and drive `cl.exe`.
#![allow(dead_code)]

use std::env;
use std::ffi::OsString;
use std::io::ErrorKind;
use std::path::{Path, PathBuf};
use std::process::{exit, Command, Output, Stdio};

#[path = "jobserver.rs"]
mod jobserver;

/// Optimisation level, whatever the cargo profile says (cargo builds proc macros unoptimised
/// by default). It applies to the engine's hot paths only: the rest is compiled without
/// optimisation (see `cpp/engine.cc`), which costs an expansion little and saves most of the
/// compile. Wholly unoptimised, an expansion takes about three times the instructions; -O1
/// runs about as fast as -O2 and compiles a fifth faster; g++'s -Og compiles the engine in an
/// eighth less than -O1, for an eighth more instructions per expansion (clang++ reads it as
/// -O1). Every clean build pays the compile, and the expansion costs microseconds per item.
pub const OPT_LEVEL: &str = "g";

/// The level for MSVC, which has no `-Og`.
const MSVC_OPT_LEVEL: u32 = 1;

/// Standard headers the engine needs: a compiler without a C++17 library fails on these.
const PROBE: &str = r#"#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
int main() { std::string_view v("ok"); return static_cast<int>(v.size()) - 2; }
"#;

/// What to compile: translation units (each compiled by one compiler process, at once as far as
/// cargo's jobserver grants jobs, see `jobserver.rs`) and the include directories, all relative
/// to the package's directory.
pub struct Library<'a> {
    pub name: &'a str,
    pub units: &'a [&'a str],
    /// Units compiled without optimisation, after the others.
    pub unoptimised_units: &'a [&'a str],
    pub include_dirs: &'a [&'a str],
    /// Files and directories whose change rebuilds the library.
    pub watched: &'a [&'a str],
}

impl Library<'_> {
    /// Compiles and archives the library and tells cargo to link it; stops the build with an
    /// actionable message if that fails.
    pub fn build(&self) {
        for path in self.watched {
            println!("cargo:rerun-if-changed={path}");
        }
        let target = Target::from_env();
        if target.env == "msvc" {
            msvc::build(self);
            return;
        }
        let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
        let compiler = Compiler::from_env(&target);
        let mut objects = Vec::new();
        let mut commands = Vec::new();
        let units = self.units.iter().map(|unit| (unit, OPT_LEVEL));
        let unoptimised = self.unoptimised_units.iter().map(|unit| (unit, "0"));
        for (i, (unit, level)) in units.chain(unoptimised).enumerate() {
            let stem = Path::new(unit)
                .file_stem()
                .map_or("unit".into(), |s| s.to_string_lossy());
            let object = out_dir.join(format!("{}-{i}-{stem}.o", self.name));
            let mut command = compiler.command();
            command.args(target.default_flags(&compiler));
            command.arg(format!("-O{level}"));
            // Debug information would add a third to the compile time; CXXFLAGS=-g brings it
            // back for whoever debugs the engine inside the compiler.
            command.args(["-std=c++17", "-Wall", "-Wextra"]);
            // The library's symbols stay inside the crate; only its C ABI is called.
            command.arg("-fvisibility=hidden");
            for dir in self.include_dirs {
                command.arg("-I").arg(dir);
            }
            command.args(&compiler.flags);
            command.arg("-c").arg(unit).arg("-o").arg(&object);
            commands.push(command);
            objects.push(object);
        }
        let outputs = jobserver::run_all(commands);
        let all_units = self.units.iter().chain(self.unoptimised_units);
        for (unit, output) in all_units.zip(outputs) {
            report_compile(&compiler, output, unit);
        }
        let library = out_dir.join(format!("lib{}.a", self.name));
        archive(&target, &library, &objects);
        println!("cargo:rustc-link-search=native={}", out_dir.display());
        println!("cargo:rustc-link-lib=static={}", self.name);
        if let Some(runtime) = target.cxx_runtime() {
            println!("cargo:rustc-link-lib={runtime}");
        }
        for var in [
            "CPATH",
            "CPLUS_INCLUDE_PATH",
            "COMPILER_PATH",
            "GCC_EXEC_PREFIX",
        ] {
            println!("cargo:rerun-if-env-changed={var}");
        }
    }
}

/// The platform the library is built for, as cargo describes it to the build script.
struct Target {
    triple: String,
    /// `HOST` when building for the machine the build runs on, else `TARGET`: the prefix of
    /// the variables `HOST_CXX`, `TARGET_CXXFLAGS`...
    kind: &'static str,
    os: String,
    env: String,
    vendor: String,
}

impl Target {
    fn from_env() -> Target {
        let var = |name: &str| env::var(name).unwrap_or_default();
        let triple = var("TARGET");
        let kind = if triple == var("HOST") {
            "HOST"
        } else {
            "TARGET"
        };
        Target {
            kind,
            os: var("CARGO_CFG_TARGET_OS"),
            env: var("CARGO_CFG_TARGET_ENV"),
            vendor: var("CARGO_CFG_TARGET_VENDOR"),
            triple,
        }
    }

    /// The names of a variable from the most to the least specific: `CXX_x86_64-unknown-
    /// linux-gnu`, `CXX_x86_64_unknown_linux_gnu`, `HOST_CXX`, `CXX`. Each is one cargo
    /// watches.
    fn var_names(&self, var: &str) -> [String; 4] {
        let names = [
            format!("{var}_{}", self.triple),
            format!("{var}_{}", self.triple.replace('-', "_")),
            format!("{}_{var}", self.kind),
            var.to_string(),
        ];
        for name in &names {
            println!("cargo:rerun-if-env-changed={name}");
        }
        names
    }

    /// The most specific of the variable's forms that is set.
    fn var(&self, var: &str) -> Option<(String, OsString)> {
        self.var_names(var)
            .into_iter()
            .find_map(|name| env::var_os(&name).map(|value| (name, value)))
    }

    /// The words of every form of a flags variable that is set, the most specific last, so
    /// that it has the last word.
    fn flags(&self, var: &str) -> Vec<String> {
        let mut flags = Vec::new();
        for name in self.var_names(var).iter().rev() {
            if let Some(value) = env::var_os(name) {
                flags.extend(words_of(name, &value));
            }
        }
        flags
    }

    /// The flags every object of a Rust crate needs; `CRATE_CC_NO_DEFAULTS` drops them, as
    /// it does for `cc`.
    fn default_flags(&self, compiler: &Compiler) -> Vec<&'static str> {
        if compiler.no_defaults {
            return Vec::new();
        }
        let mut flags = Vec::new();
        if self.vendor != "apple" {
            // Lets the linker drop what the crate never calls.
            flags.extend(["-ffunction-sections", "-fdata-sections"]);
        }
        if self.os != "windows" {
            // The library is linked into a shared object (a proc macro is one).
            flags.push("-fPIC");
        }
        flags
    }

    /// The C++ runtime to link, as `cc` chooses it: `CXXSTDLIB` if set (empty for none), else
    /// the platform's.
    fn cxx_runtime(&self) -> Option<String> {
        if let Some((_, value)) = self.var("CXXSTDLIB") {
            let value = value.to_string_lossy().into_owned();
            return (!value.is_empty()).then_some(value);
        }
        let runtime = if self.vendor == "apple"
            || matches!(self.os.as_str(), "freebsd" | "openbsd" | "aix" | "wasi")
            || (self.os == "linux" && self.env == "ohos")
        {
            "c++"
        } else if self.os == "android" {
            "c++_shared"
        } else {
            "stdc++"
        };
        Some(runtime.to_string())
    }
}

/// The compiler to run: the program, the words of `CXX` after it (the compiler itself when the
/// program is a wrapper, and any arguments), and the flags of the environment.
struct Compiler {
    /// `CXX` as the user wrote it (or `c++`), for messages.
    shown: String,
    program: OsString,
    args: Vec<OsString>,
    flags: Vec<String>,
    no_defaults: bool,
}

impl Compiler {
    fn from_env(target: &Target) -> Compiler {
        let (shown, program, args) = match target.var("CXX") {
            Some((name, value)) => {
                let shown = value.to_string_lossy().into_owned();
                // A path with spaces that names a file is the compiler; anything else is split
                // as a shell splits it.
                if Path::new(&value).is_file() {
                    (shown, value, Vec::new())
                } else {
                    let mut words = words_of(&name, &value).into_iter().map(OsString::from);
                    match words.next() {
                        Some(program) => (shown, program, words.collect()),
                        None => fail(&format!(
                            "`{name}` is set but empty; unset it or name a C++ compiler"
                        )),
                    }
                }
            }
            None => ("c++".to_string(), "c++".into(), Vec::new()),
        };
        let mut flags = target.flags("CPPFLAGS");
        flags.extend(target.flags("CXXFLAGS"));
        println!("cargo:rerun-if-env-changed=CRATE_CC_NO_DEFAULTS");
        Compiler {
            shown,
            program,
            args,
            flags,
            no_defaults: env::var_os("CRATE_CC_NO_DEFAULTS").is_some(),
        }
    }

    fn command(&self) -> Command {
        let mut command = Command::new(&self.program);
        command.args(&self.args).stdin(Stdio::null());
        command
    }
}

/// Reports one compilation: its warnings are shown as cargo's, and its failure stops the build
/// with the reason: no compiler, a compiler without C++17, or the compiler's own messages.
fn report_compile(compiler: &Compiler, output: std::io::Result<Output>, unit: &str) {
    let output = match output {
        Ok(output) => output,
        Err(e) if e.kind() == ErrorKind::NotFound => fail(&format!(
            "no C++ compiler found (tried `{}`); install g++ or clang++ (on Debian and Ubuntu: \
             `apt-get install g++`), or set CXX to the compiler to use",
            compiler.shown
        )),
        Err(e) => fail(&format!(
            "cannot run the C++ compiler `{}`: {e}",
            compiler.shown
        )),
    };
    let stderr = String::from_utf8_lossy(&output.stderr);
    if output.status.success() {
        for line in stderr.lines().filter(|line| !line.trim().is_empty()) {
            println!("cargo:warning={line}");
        }
        return;
    }
    // A compiler without C++17 or its library is reported as such, rather than as a wall of
    // errors from the sources.
    probe(compiler);
    eprintln!("{stderr}");
    fail(&format!(
        "compiling `{unit}` with `{}` failed; its messages are above",
        compiler.shown
    ));
}

/// Run once a compilation failed: stops the build if the compiler cannot compile a few lines
/// of C++17 that include the standard headers the sources need.
fn probe(compiler: &Compiler) {
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let source = out_dir.join("cxx_probe.cc");
    if std::fs::write(&source, PROBE).is_err() {
        return;
    }
    let mut command = compiler.command();
    command
        .args(["-std=c++17", "-fsyntax-only"])
        .args(&compiler.flags)
        .arg(&source);
    match command.output() {
        Ok(output) if !output.status.success() => {
            let stderr = String::from_utf8_lossy(&output.stderr);
            for line in stderr.lines().take(10) {
                println!("cargo:warning={line}");
                eprintln!("{line}");
            }
            let flags = if compiler.flags.is_empty() {
                String::new()
            } else {
                format!(
                    " with the flags `{}` (CPPFLAGS, CXXFLAGS)",
                    compiler.flags.join(" ")
                )
            };
            fail(&format!(
                "the C++ compiler `{}`{flags} cannot compile C++17 with its standard library; \
                 install a C++17 compiler with its standard library (g++, or clang++ with \
                 libstdc++ or libc++), or point CXX at one",
                compiler.shown
            ));
        }
        _ => {}
    }
}

/// Writes the static library from the objects with `AR` (or its target forms), else `ar`.
fn archive(target: &Target, library: &Path, objects: &[PathBuf]) {
    let (shown, program, args) = match target.var("AR") {
        Some((_, value)) if Path::new(&value).is_file() => {
            (value.to_string_lossy().into_owned(), value, Vec::new())
        }
        Some((name, value)) => {
            let mut words = words_of(&name, &value).into_iter();
            match words.next() {
                Some(program) => (
                    value.to_string_lossy().into_owned(),
                    program.into(),
                    words.collect(),
                ),
                None => fail(&format!(
                    "`{name}` is set but empty; unset it or name an archiver"
                )),
            }
        }
        None => ("ar".to_string(), "ar".into(), Vec::new()),
    };
    // `ar` adds to an existing archive: start from none.
    match std::fs::remove_file(library) {
        Err(e) if e.kind() != ErrorKind::NotFound => {
            fail(&format!("cannot remove `{}`: {e}", library.display()))
        }
        _ => {}
    }
    let mut command = Command::new(&program);
    command
        .args(&args)
        .args(target.flags("ARFLAGS"))
        .arg("crs")
        .arg(library)
        .args(objects)
        .stdin(Stdio::null());
    match command.output() {
        Ok(output) if output.status.success() => {}
        Ok(output) => {
            eprintln!("{}", String::from_utf8_lossy(&output.stderr));
            fail(&format!(
                "`{shown}` could not write `{}`; its messages are above",
                library.display()
            ));
        }
        Err(e) if e.kind() == ErrorKind::NotFound => fail(&format!(
            "no archiver found (tried `{shown}`); install binutils (on Debian and Ubuntu: \
             `apt-get install binutils`), or set AR to the archiver to use"
        )),
        Err(e) => fail(&format!("cannot run the archiver `{shown}`: {e}")),
    }
}

/// The words of a variable's value, split as a POSIX shell splits them: blanks separate words,
/// quotes and backslashes keep them together. A response file (`@FILE`) is one word, which the
/// compiler reads itself.
fn words_of(name: &str, value: &OsString) -> Vec<String> {
    let Some(text) = value.to_str() else {
        fail(&format!("`{name}` is not valid UTF-8"));
    };
    match split_words(text) {
        Ok(words) => words,
        Err(e) => fail(&format!("cannot read `{name}` (`{text}`): {e}")),
    }
}

pub fn split_words(text: &str) -> Result<Vec<String>, String> {
    let mut words = Vec::new();
    let mut word: Option<String> = None;
    let mut chars = text.chars();
    while let Some(c) = chars.next() {
        match c {
            ' ' | '\t' | '\n' | '\r' => words.extend(word.take()),
            '\'' => {
                let word = word.get_or_insert_with(String::new);
                loop {
                    match chars.next() {
                        Some('\'') => break,
                        Some(c) => word.push(c),
                        None => return Err("a single quote is not closed".into()),
                    }
                }
            }
            '"' => {
                let word = word.get_or_insert_with(String::new);
                loop {
                    match chars.next() {
                        Some('"') => break,
                        Some('\\') => match chars.next() {
                            Some(c @ ('"' | '\\' | '$' | '`')) => word.push(c),
                            Some('\n') => {}
                            Some(c) => {
                                word.push('\\');
                                word.push(c);
                            }
                            None => return Err("a double quote is not closed".into()),
                        },
                        Some(c) => word.push(c),
                        None => return Err("a double quote is not closed".into()),
                    }
                }
            }
            '\\' => match chars.next() {
                Some('\n') => {}
                Some(c) => word.get_or_insert_with(String::new).push(c),
                None => return Err("it ends in a backslash".into()),
            },
            c => word.get_or_insert_with(String::new).push(c),
        }
    }
    words.extend(word);
    Ok(words)
}

/// Stops the build with a message a person can act on, shown as a warning and in the error.
pub fn fail(message: &str) -> ! {
    let package = env::var("CARGO_PKG_NAME").unwrap_or_default();
    println!("cargo:warning={package}: {message}");
    eprintln!("error: {package}: {message}");
    exit(1);
}

#[cfg(target_env = "msvc")]
mod msvc {
    // Untested: no MSVC host was at hand. `cc` finds the compiler of the Visual Studio
    // installation and passes it the equivalent of the flags above.
    pub fn build(library: &super::Library) {
        let mut build = cc::Build::new();
        build
            .cpp(true)
            .std("c++17")
            .opt_level(super::MSVC_OPT_LEVEL)
            .debug(false)
            .warnings(true);
        for dir in library.include_dirs {
            build.include(dir);
        }
        // One level for every unit: the unoptimised ones are empty for MSVC.
        for unit in library.units.iter().chain(library.unoptimised_units) {
            build.file(unit);
        }
        if let Err(e) = build.try_compile(library.name) {
            super::fail(&format!("compiling the C++ sources with MSVC failed: {e}"));
        }
    }
}

#[cfg(not(target_env = "msvc"))]
mod msvc {
    pub fn build(_: &super::Library) {
        super::fail("building for an MSVC target is supported on an MSVC host only");
    }
}
