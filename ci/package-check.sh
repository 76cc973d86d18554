#!/usr/bin/env bash
# Packages both crates as `cargo publish` would, checks what the engine's package holds, then
# builds and runs a crate of its own, outside the workspace, that depends on the two packaged
# `.crate` files and derives a few errors: what a user gets from the registry works.
set -euo pipefail
cd "$(dirname "$0")/.."

# Packaging a crate with a dependency on another crate of the workspace needs cargo 1.90.
cargo_minor=$(cargo --version | sed -E 's/^cargo 1\.([0-9]+).*/\1/')
if [[ ! "$cargo_minor" =~ ^[0-9]+$ ]] || ((cargo_minor < 90)); then
  echo "package check skipped: $(cargo --version) cannot package the workspace (needs 1.90)"
  exit 0
fi

target=${CARGO_TARGET_DIR:-target}
if [[ "$target" != /* ]]; then
  target="$PWD/$target"
fi
rm -f "$target"/package/zorvel-*.crate
# The crate below builds what was packaged, which verifies it as well. The other packages of
# the workspace are not published.
cargo package -p zorvel -p zorvel-derive --allow-dirty --no-verify

derive_crate=$(ls "$target"/package/zorvel-derive-*.crate)
runtime_crate=$(ls "$target"/package/zorvel-[0-9]*.crate)

# The engine's sources are in the package; its tests, tools, fuzzers and benchmarks are not.
listing=$(tar -tzf "$derive_crate")
for wanted in cpp/include/zorvel_abi.h cpp/engine.cc cpp/engine_cold.cc cpp/src/abi/abi.cc build.rs src/lib.rs; do
  if ! grep -q "^[^/]*/$wanted\$" <<<"$listing"; then
    echo "error: $(basename "$derive_crate") lacks $wanted" >&2
    exit 1
  fi
done
if grep -E "^[^/]*/cpp/(tests|tools|fuzz|bench)/" <<<"$listing"; then
  echo "error: $(basename "$derive_crate") holds the files above, which are not the engine's" >&2
  exit 1
fi

# Each package carries both license texts, the same as the repository's.
for crate in "$derive_crate" "$runtime_crate"; do
  for license in LICENSE-MIT LICENSE-APACHE; do
    if ! tar -xzOf "$crate" "$(basename "$crate" .crate)/$license" 2>/dev/null | cmp -s - "$license"; then
      echo "error: $(basename "$crate") lacks $license, or its copy differs from ./$license" >&2
      exit 1
    fi
  done
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -xzf "$derive_crate" -C "$work"
tar -xzf "$runtime_crate" -C "$work"
derive_dir=$(basename "$derive_crate" .crate)
runtime_dir=$(basename "$runtime_crate" .crate)

mkdir -p "$work/user/src"
cat >"$work/user/Cargo.toml" <<EOF
[package]
name = "zorvel-package-check"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
zorvel = { path = "../$runtime_dir" }

# The packaged runtime crate names the macro crate by version, as the registry will serve it.
[patch.crates-io]
zorvel-derive = { path = "../$derive_dir" }

[workspace]
EOF
# The workspace's lock file pins the build dependencies to the versions tested here.
cp Cargo.lock "$work/user/Cargo.lock"
cat >"$work/user/src/main.rs" <<'EOF'
use std::error::Error as _;
use std::fmt::Debug;

use zorvel::Error;

#[derive(Debug, Error)]
pub enum LoadError {
    #[error("cannot read {path}")]
    Read { path: std::path::PathBuf, source: std::io::Error },
    #[error("line {0}: {1:?} is not a number")]
    Number(usize, String, #[source] std::num::ParseIntError),
    #[error(transparent)]
    Other(#[from] Box<dyn std::error::Error + Send + Sync>),
}

#[derive(Debug, Error)]
#[error("{} after {attempts} attempts", .last)]
pub struct GaveUp<E: Debug + std::fmt::Display> {
    attempts: u32,
    last: E,
}

fn parse(line: usize, text: &str) -> Result<i64, LoadError> {
    text.parse().map_err(|e| LoadError::Number(line, text.to_owned(), e))
}

fn main() {
    let error = parse(3, "x").unwrap_err();
    assert_eq!(error.to_string(), r#"line 3: "x" is not a number"#);
    assert_eq!(error.source().unwrap().to_string(), "invalid digit found in string");

    let error = LoadError::Read {
        path: "app.conf".into(),
        source: std::io::Error::other("denied"),
    };
    assert_eq!(error.to_string(), "cannot read app.conf");
    assert_eq!(error.source().unwrap().to_string(), "denied");

    let boxed: Box<dyn std::error::Error + Send + Sync> = "closed".into();
    assert_eq!(LoadError::from(boxed).to_string(), "closed");

    let error = GaveUp { attempts: 3, last: "busy" };
    assert_eq!(error.to_string(), "busy after 3 attempts");
    println!("a crate built from the packages derives its errors");
}
EOF

(cd "$work/user" && CARGO_TARGET_DIR="$target/package-check" cargo run --quiet)
