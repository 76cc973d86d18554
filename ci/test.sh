#!/usr/bin/env bash
# Runs every test suite, stopping at the first that fails: the engine's C++ unit tests, the
# Rust workspace (trybuild cases included), and the tests of the provide API, which need the
# compiler's unstable `error_generic_member_access` and so run with RUSTC_BOOTSTRAP=1.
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
RUSTC_BOOTSTRAP=1 CARGO_TARGET_DIR="${CARGO_TARGET_DIR:-$PWD/target}-bootstrap" cargo test -p zorvel
