// A build script for zorvel-derive without build dependencies, measured by bench/cxx_flags.sh
// against the one that uses `cc`: the engine's sources are grouped into a few translation
// units (each includes several `.cc` files, so the standard headers and the inline code of
// the containers are compiled once per unit instead of once per file), compiled in parallel
// with the system's C++ compiler, and archived with `ar`. Unix-like hosts only: a real build
// script would keep `cc` for MSVC.
//
// Knobs, for the measurement: ZORVEL_BENCH_UNITS (translation units, default 2) and
// ZORVEL_BENCH_OPT (default -O1); CXX, CXXFLAGS and AR as usual.
use std::path::PathBuf;
use std::process::{Child, Command};
use std::{env, fs};

const SOURCE_DIR: &str = "cpp/src";
const INCLUDE_DIR: &str = "cpp/include";
/// Used by the development tools only; the derive never lexes source text.
const NOT_IN_THE_MACRO: &[&str] = &["lexer.cc"];

fn main() {
    println!("cargo:rerun-if-changed={SOURCE_DIR}");
    println!("cargo:rerun-if-changed={INCLUDE_DIR}");
    for var in ["CXX", "CXXFLAGS", "AR", "ZORVEL_BENCH_UNITS", "ZORVEL_BENCH_OPT"] {
        println!("cargo:rerun-if-env-changed={var}");
    }
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("cargo sets it"));
    let src = root.join(SOURCE_DIR);
    let units: usize = env::var("ZORVEL_BENCH_UNITS").ok().and_then(|v| v.parse().ok()).unwrap_or(2);
    let opt = env::var("ZORVEL_BENCH_OPT").unwrap_or_else(|_| "-O1".into());

    // Sources by size, largest first, each to the unit with the least so far.
    let mut sources: Vec<(u64, PathBuf)> = fs::read_dir(&src)
        .expect("engine sources")
        .filter_map(|e| e.ok().map(|e| e.path()))
        .filter(|p| p.extension().is_some_and(|x| x == "cc"))
        .filter(|p| !NOT_IN_THE_MACRO.iter().any(|n| p.file_name() == Some(n.as_ref())))
        .map(|p| (fs::metadata(&p).map(|m| m.len()).unwrap_or(0), p))
        .collect();
    sources.sort();
    let units = units.clamp(1, sources.len().max(1));
    let mut groups: Vec<(u64, Vec<PathBuf>)> = vec![(0, Vec::new()); units];
    for (size, path) in sources.into_iter().rev() {
        let group = groups.iter_mut().min_by_key(|g| g.0).expect("at least one unit");
        group.0 += size;
        group.1.push(path);
    }

    let cxx = env::var("CXX").unwrap_or_else(|_| "c++".into());
    let extra: Vec<String> = env::var("CXXFLAGS")
        .map(|s| s.split_whitespace().map(String::from).collect())
        .unwrap_or_default();
    let jobs: usize = env::var("NUM_JOBS").ok().and_then(|j| j.parse().ok()).unwrap_or(1).max(1);
    let mut objects = Vec::new();
    let mut running: Vec<Child> = Vec::new();
    for (k, (_, files)) in groups.iter().enumerate() {
        let unit = out.join(format!("engine_{k}.cc"));
        let text: String = files.iter().map(|f| format!("#include \"{}\"\n", f.display())).collect();
        fs::write(&unit, text).expect("write a unit");
        let object = out.join(format!("engine_{k}.o"));
        let mut command = Command::new(&cxx);
        command
            .args(["-std=c++17", &opt, "-fPIC", "-ffunction-sections", "-fdata-sections"])
            .args(["-fvisibility=hidden", "-Wall", "-Wextra"])
            .arg("-I")
            .arg(&src)
            .arg("-I")
            .arg(root.join(INCLUDE_DIR))
            .args(&extra)
            .arg("-c")
            .arg(&unit)
            .arg("-o")
            .arg(&object);
        if running.len() == jobs {
            wait(running.remove(0));
        }
        running.push(command.spawn().expect("run the C++ compiler"));
        objects.push(object);
    }
    for child in running {
        wait(child);
    }
    let lib = out.join("libzorvel_engine.a");
    let _ = fs::remove_file(&lib);
    let ar = env::var("AR").unwrap_or_else(|_| "ar".into());
    wait(Command::new(ar).arg("crs").arg(&lib).args(&objects).spawn().expect("run ar"));
    println!("cargo:rustc-link-search=native={}", out.display());
    println!("cargo:rustc-link-lib=static=zorvel_engine");
    let os = env::var("CARGO_CFG_TARGET_OS").unwrap_or_default();
    let stdlib = if matches!(os.as_str(), "macos" | "ios" | "freebsd" | "openbsd") { "c++" } else { "stdc++" };
    println!("cargo:rustc-link-lib={stdlib}");
}

fn wait(mut child: Child) {
    let status = child.wait().expect("wait for a child");
    if !status.success() {
        eprintln!("error: building the C++ engine failed ({status})");
        std::process::exit(1);
    }
}

