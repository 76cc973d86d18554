// Generated per benchmark crate by compile.py: (item name, its implementations as Rust
// text), sorted by name. Empty here so that the template builds on its own.
pub static IMPLS: &[(&str, &str)] = &[];
