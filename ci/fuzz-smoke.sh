#!/usr/bin/env bash
# Builds the engine's libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each one briefly: first over its committed corpus and regression inputs, then
# fuzzing from them for a bounded time. Any crash, leak, hang, memory blow-up or broken
# invariant fails the run and leaves the input that caused it in the work directory.
#
#   ci/fuzz-smoke.sh
#
# Environment:
#   ZORVEL_FUZZ_SECONDS    fuzzing time per target after the replay (default 60; 0: replay only)
#   ZORVEL_FUZZ_BUILD_DIR  build directory (default: build-fuzz-ci at the repository root)
#   ZORVEL_FUZZ_WORK_DIR   where new inputs and findings go (default: a fresh temporary dir)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fuzz_dir=$root/zorvel-derive/cpp/fuzz
seconds=${ZORVEL_FUZZ_SECONDS:-60}
build=${ZORVEL_FUZZ_BUILD_DIR:-$root/build-fuzz-ci}
work=${ZORVEL_FUZZ_WORK_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/zorvel-fuzz.XXXXXX")}

die() {
  echo "fuzz-smoke: $*" >&2
  exit 1
}

[[ $seconds =~ ^[0-9]+$ ]] || die "ZORVEL_FUZZ_SECONDS must be a whole number of seconds"
command -v clang++ > /dev/null || die "clang++ is required for the libFuzzer targets"
command -v cmake > /dev/null || die "cmake is required"

generator=()
if command -v ninja > /dev/null; then generator=(-G Ninja); fi
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVEL_FUZZ=ON -DZORVEL_SANITIZE=ON \
    -DZORVEL_WERROR=OFF -DZORVEL_TESTS=OFF > /dev/null
fi

targets=()
for src in "$fuzz_dir"/*_fuzz.cc; do
  targets+=("$(basename "$src" .cc)")
done
((${#targets[@]} > 0)) || die "no fuzz targets in $fuzz_dir"
cmake --build "$build" --target "${targets[@]}"

failed=()
for target in "${targets[@]}"; do
  name=${target%_fuzz}
  bin=$build/$target
  inputs=()
  for dir in "$fuzz_dir/corpus/$name" "$fuzz_dir/regressions/$name"; do
    if [[ -d $dir ]]; then inputs+=("$dir"); fi
  done
  options=(-timeout=10 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1)
  case $name in
    shorthand) options+=(-dict="$fuzz_dir/shorthand.dict") ;;
    abi) ;;
    *) options+=(-dict="$fuzz_dir/rust.dict") ;;
  esac
  mkdir -p "$work/$name/corpus"
  log=$work/$name/fuzz.log
  echo "== $target: ${#inputs[@]} input directories, ${seconds}s of fuzzing"

  # Every committed input once, so that a regression fails deterministically.
  if ((${#inputs[@]} > 0)) &&
    ! "$bin" -runs=0 -artifact_prefix="$work/$name/" "${options[@]}" "${inputs[@]}" \
      > "$log" 2>&1; then
    tail -n 40 "$log" >&2
    failed+=("$target (replay)")
    continue
  fi
  if ((seconds > 0)) &&
    ! "$bin" -max_total_time="$seconds" -artifact_prefix="$work/$name/" "${options[@]}" \
      "$work/$name/corpus" "${inputs[@]}" >> "$log" 2>&1; then
    tail -n 40 "$log" >&2
    failed+=("$target")
    continue
  fi
  grep -E '^#[0-9]+[[:space:]]+(DONE|INITED)' "$log" | tail -n 1 || true
done

if ((${#failed[@]} > 0)); then
  echo "fuzz-smoke: findings in: ${failed[*]}; inputs and logs are in $work" >&2
  exit 1
fi
if [[ -z ${ZORVEL_FUZZ_WORK_DIR:-} ]]; then rm -rf "$work"; fi
echo "fuzz-smoke: no findings"
