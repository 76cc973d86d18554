#!/usr/bin/env bash
# Checks that every C++ source of the repository is formatted as `.clang-format` says, as
# `cargo fmt --check` does for the Rust sources; with --fix, formats them in place.
#
#   ci/cxx-format.sh [--fix]
#
# CLANG_FORMAT names the clang-format to run (default: clang-format). Versions differ in
# details: CI uses the one Debian 12 installs (clang-format 14).
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
mapfile -t files < <(git ls-files -- '*.cc' '*.h')

case ${1:-} in
  --fix) exec "$clang_format" -i "${files[@]}" ;;
  "") ;;
  *) echo "usage: ci/cxx-format.sh [--fix]" >&2; exit 2 ;;
esac

if ! "$clang_format" --dry-run -Werror "${files[@]}"; then
  version=$("$clang_format" --version | sed -E 's/.*version ([0-9.]+).*/\1/')
  cat >&2 <<MESSAGE
error: the C++ sources above are not formatted as .clang-format says. To fix them, run
    bash ci/cxx-format.sh --fix
and commit the result (this checked with clang-format $version; CI uses clang-format 14).
MESSAGE
  exit 1
fi
