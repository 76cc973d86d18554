// Compiles the C++ engine (`cpp/engine.cc` and `cpp/engine_cold.cc`, which include
// `cpp/src/*/*.cc`) into a static library linked into the macro; `build/cxx.rs` holds how.
#[path = "build/cxx.rs"]
mod cxx;

fn main() {
    cxx::Library {
        name: "zorvel_engine",
        // Every engine source but the lexer, which only the tools and tests need: the optimised
        // sources (and for g++ all of them) in one unit, for clang++ the others in a second.
        units: &["cpp/engine.cc"],
        unoptimised_units: &["cpp/engine_cold.cc"],
        include_dirs: &["cpp/src", "cpp/include"],
        watched: &[
            "cpp/engine.cc",
            "cpp/engine_cold.cc",
            "cpp/src",
            "cpp/include",
            "build/cxx.rs",
        ],
    }
    .build();
    detect_provide_api();
}

/// Turns on `cfg(zorvel_nightly)` where the compiler offers the provide API of
/// `error_generic_member_access` (a nightly compiler, or a stable one with RUSTC_BOOTSTRAP=1):
/// only there does the derive write `provide` methods, which name it. The probe is the one of
/// the runtime crate's build script, which decides the same for its side: the two packages are
/// published apart, so each carries its copy (handing the answer over through `links` metadata
/// would forbid two versions of the derive in one dependency graph).
fn detect_provide_api() {
    use std::path::Path;
    use std::process::{Command, Stdio};
    use std::{env, fs};

    const PROBE: &str = r#"
#![feature(error_generic_member_access)]
use core::error::{Error, Request};
use core::fmt::{self, Display};

#[derive(Debug)]
pub struct Probe;

impl Display for Probe {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("probe")
    }
}

impl Error for Probe {
    fn provide<'a>(&'a self, request: &mut Request<'a>) {
        request.provide_ref::<Probe>(self);
    }
}

pub fn find<'a>(error: &'a (dyn Error + 'static)) -> Option<&'a Probe> {
    core::error::request_ref::<Probe>(error)
}
"#;

    println!("cargo:rerun-if-env-changed=RUSTC_BOOTSTRAP");
    println!("cargo:rustc-check-cfg=cfg(zorvel_nightly)");
    let Some(out_dir) = env::var_os("OUT_DIR") else {
        return;
    };
    let dir = Path::new(&out_dir).join("provide-probe");
    let source = dir.join("probe.rs");
    if fs::create_dir_all(&dir).is_err() || fs::write(&source, PROBE).is_err() {
        return;
    }
    let rustc = env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    // The environment passes through unchanged, RUSTC_BOOTSTRAP with it. The feature is one of
    // `core`, the same on every target, so the host's answer holds for the code the derive
    // writes whatever its target.
    let mut command = Command::new(rustc);
    command
        .args([
            "--edition=2021",
            "--crate-type=lib",
            "--crate-name=zorvel_probe",
        ])
        .args(["--emit=metadata", "--cap-lints=allow"])
        .arg("--out-dir")
        .arg(&dir)
        .arg(&source)
        .stdin(Stdio::null())
        .stdout(Stdio::null())
        .stderr(Stdio::null());
    if let Ok(flags) = env::var("CARGO_ENCODED_RUSTFLAGS") {
        command.args(flags.split('\x1f').filter(|flag| !flag.is_empty()));
    }
    if command.status().is_ok_and(|status| status.success()) {
        println!("cargo:rustc-cfg=zorvel_nightly");
    }
}
