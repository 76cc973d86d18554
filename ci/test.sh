#!/usr/bin/env bash
# Runs every test suite, stopping at the first that fails: the engine's C++ unit tests, the
# Rust workspace (trybuild cases and the documentation's examples included), the tests of the
# provide API, which need the compiler's unstable `error_generic_member_access` and so run
# with RUSTC_BOOTSTRAP=1, the examples, the crates on the oldest Rust they declare, the
# documentation, lints and formatting (Rust and C++), and the package check.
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

for tool in cmake ninja; do
  if ! command -v "$tool" >/dev/null; then
    echo "error: $tool is not installed; the engine's tests need CMake, Ninja and GoogleTest" \
      "(on Debian and Ubuntu: apt-get install cmake ninja-build libgtest-dev)" >&2
    exit 1
  fi
done

echo "== C++ engine: unit tests"
# ZORVEL_TESTS=ON even where an earlier configuration turned the unit tests off: without
# GoogleTest the configuration fails and says what to install.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVEL_TESTS=ON
ninja -C build "${ninja_jobs[@]}"
ctest --test-dir build --output-on-failure "${ctest_jobs[@]}"

echo "== Rust workspace"
cargo test --workspace

# Alone, so that `zorvel` is built as its dependent asks, without its default `std` feature:
# the library is `#![no_std]`, and so must be the runtime crate and the derive's output.
echo "== Rust, a no_std library (zorvel without std)"
cargo test -p zorvel-library-check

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

# The two crates, a no_std library using them and the expansion tool on the oldest compiler
# they declare, where rustup has it installed (`rustup toolchain install 1.81 --profile
# minimal`): clippy's `incompatible_msrv` checks the library items they use, this the language
# features and the compiler's behaviour too.
msrv=$(sed -nE 's/^rust-version = "([0-9.]+)"$/\1/p' Cargo.toml)
echo "== Rust $msrv, the oldest supported"
if command -v rustup >/dev/null && rustup toolchain list | grep -q "^$msrv-"; then
  CARGO_TARGET_DIR="${CARGO_TARGET_DIR:-$PWD/target}-msrv" cargo "+$msrv" test --quiet \
    -p zorvel -p zorvel-derive -p zorvel-library-check -p zorvel-expand
else
  echo "the toolchain $msrv is not installed: skipped"
fi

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
if command -v "${CLANG_FORMAT:-clang-format}" >/dev/null; then
  bash ci/cxx-format.sh
else
  echo "clang-format is not installed: the C++ format check is skipped"
fi

echo "== Package check"
bash ci/package-check.sh
