#!/usr/bin/env bash
# Instructions inside the engine for the expansions of the error types of
# `cpp/tests/corpus/items.rs`, five times over, at the flags the build script ships: the tool
# `zorvel-expand` built by CMake with g++ and with clang++, run under callgrind, counting only
# inside the call of `derive_error` for each item (so neither the lexer nor the printing counts).
#
#   bash bench/engine_instructions.sh                 # this checkout
#   bash bench/engine_instructions.sh OTHER_CHECKOUT  # and another one (built out of its tree)
#
# Each checkout is built at the level its build script ships (`OPT_LEVEL` in
# `zorvel-derive/build/cxx.rs`, else -O1). FLAGS are added to both builds,
# GXXFLAGS to g++'s alone and CLANGFLAGS to clang++'s, for trying other flags. Instruction counts repeat
# exactly; build directories go to bench/work/engine-instructions/ (git-ignored).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
work=$repo/bench/work/engine-instructions
mkdir -p "$work"
trees=("$repo")
[[ $# -ge 1 ]] && trees+=("$(cd "$1" && pwd)")
input=$work/corpus.rs
for _ in 1 2 3 4 5; do cat zorvel-derive/cpp/tests/corpus/items.rs; done > "$input"

printf '%-44s %-8s %14s\n' checkout compiler instructions
for tree in "${trees[@]}"; do
  for cxx in g++ clang++; do
    level=$(sed -nE 's/^pub const OPT_LEVEL: &str = "(.+)";/\1/p' "$tree/zorvel-derive/build/cxx.rs" 2>/dev/null || true)
    flags="-O${level:-1} ${FLAGS:-}"
    [[ $cxx == g++ ]] && flags+=" ${GXXFLAGS:-}" || flags+=" ${CLANGFLAGS:-}"
    build=$work/$(basename "$tree")-$cxx
    cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Shipped -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_CXX_FLAGS="$flags" -DZORVEL_TESTS=OFF -DZORVEL_WERROR=OFF >/dev/null
    ninja -C "$build" zorvel-expand >/dev/null
    out=$work/callgrind.out
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='zorvel::derive_error(zorvel::TokenStream const&*' \
      -q "$build/zorvel-expand" --raw "$input" >/dev/null 2>&1 || true
    ir=$(awk '/^summary:|^totals:/ { print $2; exit }' "$out")
    printf '%-44s %-8s %14s\n' "$tree" "$cxx" "$ir"
  done
done
