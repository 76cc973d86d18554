// Turns on `cfg(zorvel_nightly)` where the compiler offers `error_generic_member_access`
// (a nightly compiler, or a stable one with RUSTC_BOOTSTRAP=1), found by compiling a probe.
use std::ffi::OsString;
use std::path::Path;
use std::process::{Command, Stdio};
use std::{env, fs};

/// Uses what the provide support of the crate and its tests use.
const PROBE: &str = r#"
#![feature(error_generic_member_access)]
use std::error::{Error, Request};
use std::fmt::{self, Display};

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

pub fn forward<'a>(error: &'a (dyn Error + 'static), request: &mut Request<'a>) {
    error.provide(request);
}

pub fn find<'a>(error: &'a (dyn Error + 'static)) -> Option<&'a Probe> {
    std::error::request_ref::<Probe>(error)
}
"#;

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-env-changed=RUSTC_BOOTSTRAP");
    println!("cargo:rustc-check-cfg=cfg(zorvel_nightly)");
    if provide_api_available() {
        println!("cargo:rustc-cfg=zorvel_nightly");
    }
}

fn provide_api_available() -> bool {
    let Some(out_dir) = env::var_os("OUT_DIR") else {
        return false;
    };
    let dir = Path::new(&out_dir).join("probe");
    let source = dir.join("probe.rs");
    if fs::create_dir_all(&dir).is_err() || fs::write(&source, PROBE).is_err() {
        return false;
    }
    let rustc = env::var_os("RUSTC").unwrap_or_else(|| OsString::from("rustc"));
    // The environment passes through unchanged, RUSTC_BOOTSTRAP with it.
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
    if let (Some(target), Some(host)) = (env::var_os("TARGET"), env::var_os("HOST")) {
        if target != host {
            command.arg("--target").arg(target);
        }
    }
    // Flags such as `-Zallow-features=...` decide what the real build may use.
    if let Ok(flags) = env::var("CARGO_ENCODED_RUSTFLAGS") {
        command.args(flags.split('\x1f').filter(|flag| !flag.is_empty()));
    }
    command.status().is_ok_and(|status| status.success())
}
