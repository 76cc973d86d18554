//! `zorvel-expand [--raw | --spans] FILE.rs`: prints what `#[derive(Error)]` generates for each
//! error type of a Rust source file (`--help` says more). The tool is C++, the engine's own
//! lexer and the derive's engine; this is its entry point.

use std::ffi::{c_char, c_int, CString};
use std::os::unix::ffi::OsStringExt;

extern "C" {
    /// The tool's `main`: reads the file, expands, prints; returns the exit status. It lets no
    /// exception out.
    fn zorvel_expand_main(argc: c_int, argv: *mut *mut c_char) -> c_int;
}

fn main() {
    let args: Vec<CString> = std::env::args_os()
        .map(|arg| {
            CString::new(arg.into_vec()).unwrap_or_else(|_| {
                eprintln!("zorvel-expand: error: an argument holds a NUL byte");
                std::process::exit(2)
            })
        })
        .collect();
    let mut argv: Vec<*mut c_char> = args.iter().map(|arg| arg.as_ptr().cast_mut()).collect();
    argv.push(std::ptr::null_mut());
    let argc = c_int::try_from(args.len()).expect("fewer arguments than c_int holds");
    // SAFETY: `argv` holds `argc` NUL-terminated strings, which outlive the call, and a null
    // pointer after them, as C's `main` receives them; the tool does not write through them.
    let status = unsafe { zorvel_expand_main(argc, argv.as_mut_ptr()) };
    std::process::exit(status);
}
