#!/usr/bin/env bash
# Checks that every C++ source of the repository is formatted as `.clang-format` says, as
# `cargo fmt --check` does for the Rust sources; with --fix, formats them in place.
#
#   ci/cxx-format.sh [--fix]
#
# CLANG_FORMAT names the clang-format to run (default: clang-format). Versions differ in
# details, so the check holds to the one CI installs, clang-format 14 (Debian 12), and is
# skipped with another.
set -euo pipefail
cd "$(dirname "$0")/.."

wanted=14
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null; then
  echo "error: $clang_format is not installed (on Debian and Ubuntu: apt-get install clang-format)" >&2
  exit 1
fi
version=$("$clang_format" --version | sed -nE 's/.*version ([0-9]+)\..*/\1/p')
mapfile -t files < <(git ls-files -- '*.cc' '*.h')

case ${1:-} in
  --fix)
    if [[ "$version" != "$wanted" ]]; then
      echo "warning: this is clang-format $version; CI checks with clang-format $wanted" >&2
    fi
    exec "$clang_format" -i "${files[@]}"
    ;;
  "") ;;
  *) echo "usage: ci/cxx-format.sh [--fix]" >&2; exit 2 ;;
esac

if [[ "$version" != "$wanted" ]]; then
  echo "C++ format check skipped: clang-format $version formats some code otherwise than" \
    "clang-format $wanted, which CI uses (CLANG_FORMAT=clang-format-$wanted selects one)"
  exit 0
fi
if ! "$clang_format" --dry-run -Werror "${files[@]}"; then
  cat >&2 <<MESSAGE
error: the C++ sources above are not formatted as .clang-format says. To fix them, run
    bash ci/cxx-format.sh --fix
and commit the result.
MESSAGE
  exit 1
fi
echo "C++ sources formatted as .clang-format says"
