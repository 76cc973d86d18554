#!/usr/bin/env bash
# Runs every test suite, stopping at the first that fails: the engine's C++ unit tests, the
# Rust workspace (trybuild cases and the documentation's examples included), the tests of the
# provide API, which need the compiler's unstable `error_generic_member_access` and so run
# with RUSTC_BOOTSTRAP=1, the examples, the documentation, lints and formatting, and the
# package check.
#
#   ci/test.sh [-j N]
#
# -j N, or CMAKE_BUILD_PARALLEL_LEVEL=N in the environment, runs at most N jobs at a time in
# each build and test step (Ninja, CTest, cargo; CARGO_BUILD_JOBS, when set, still decides for
# cargo). Without it Ninja and cargo use every core and the C++ tests run one at a time.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: ci/test.sh [-j N]" >&2
  exit 2
}
while (($#)); do
  case $1 in
    -j) (($# >= 2)) || usage; CMAKE_BUILD_PARALLEL_LEVEL=$2; shift 2 ;;
    -j*) CMAKE_BUILD_PARALLEL_LEVEL=${1#-j}; shift ;;
    *) usage ;;
  esac
done
ninja_jobs=()
ctest_jobs=()
if [[ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]]; then
  if [[ ! "$CMAKE_BUILD_PARALLEL_LEVEL" =~ ^[1-9][0-9]*$ ]]; then
    echo "error: the job limit is a positive number, not '$CMAKE_BUILD_PARALLEL_LEVEL'" >&2
    exit 2
  fi
  export CMAKE_BUILD_PARALLEL_LEVEL
  export CARGO_BUILD_JOBS=${CARGO_BUILD_JOBS:-$CMAKE_BUILD_PARALLEL_LEVEL}
  ninja_jobs=(-j "$CMAKE_BUILD_PARALLEL_LEVEL")
  ctest_jobs=(-j "$CMAKE_BUILD_PARALLEL_LEVEL")
fi
# trybuild runs cargo from inside the crate, where a relative target directory means another.
if [[ -n "${CARGO_TARGET_DIR:-}" && "$CARGO_TARGET_DIR" != /* ]]; then
  export CARGO_TARGET_DIR="$PWD/$CARGO_TARGET_DIR"
fi

echo "== C++ engine: unit tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
ninja -C build "${ninja_jobs[@]}"
ctest --test-dir build --output-on-failure "${ctest_jobs[@]}"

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
