#!/usr/bin/env bash
# Runs every test suite, stopping at the first that fails: the engine's C++ unit tests, the
# Rust workspace (trybuild cases and the documentation's examples included), the tests of the
# provide API, which need the compiler's unstable `error_generic_member_access` and so run
# with RUSTC_BOOTSTRAP=1, the examples, the documentation and lints, and the package check.
set -euo pipefail
cd "$(dirname "$0")/.."
# trybuild runs cargo from inside the crate, where a relative target directory means another.
if [[ -n "${CARGO_TARGET_DIR:-}" && "$CARGO_TARGET_DIR" != /* ]]; then
  export CARGO_TARGET_DIR="$PWD/$CARGO_TARGET_DIR"
fi

echo "== C++ engine: unit tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
ninja -C build
ctest --test-dir build --output-on-failure

echo "== Rust workspace"
cargo test --workspace

# A target directory of its own: the probe in zorvel/build.rs then turns the provide support
# on, and the ordinary build above is not rebuilt by switching back and forth.
echo "== Rust, with the provide API (RUSTC_BOOTSTRAP=1)"
bootstrap_target="${CARGO_TARGET_DIR:-$PWD/target}-bootstrap"
RUSTC_BOOTSTRAP=1 CARGO_TARGET_DIR="$bootstrap_target" cargo test -p zorvel

echo "== Examples"
for example in zorvel/examples/*.rs; do
  name=$(basename "$example" .rs)
  echo "-- $name"
  cargo run --quiet -p zorvel --example "$name"
done
echo "-- backtrace, with the provide API"
RUSTC_BOOTSTRAP=1 CARGO_TARGET_DIR="$bootstrap_target" cargo run --quiet -p zorvel --example backtrace

echo "== Documentation and lints"
RUSTDOCFLAGS=-Dwarnings cargo doc --workspace --no-deps
# Toolchains installed without these components still run everything else.
if cargo clippy --version >/dev/null 2>&1; then
  cargo clippy --workspace --all-targets -- -D warnings
else
  echo "clippy is not installed: skipped"
fi
if cargo fmt --version >/dev/null 2>&1; then
  cargo fmt --all --check
else
  echo "rustfmt is not installed: skipped"
fi

echo "== Package check"
bash ci/package-check.sh
