// Turns on `cfg(zorvel_nightly)` where the compiler offers `error_generic_member_access` (a
// nightly compiler, or a stable one with RUSTC_BOOTSTRAP=1). The derive's build script asks the
// compiler, since the derive writes `provide` only there, and hands its answer over through the
// package's `links` metadata: the provide support here and the code the derive writes always
// agree.
use std::env;

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-env-changed=DEP_ZORVEL_ENGINE_PROVIDE_API");
    println!("cargo:rustc-check-cfg=cfg(zorvel_nightly)");
    if env::var_os("DEP_ZORVEL_ENGINE_PROVIDE_API").is_some_and(|value| value == "1") {
        println!("cargo:rustc-cfg=zorvel_nightly");
    }
}
