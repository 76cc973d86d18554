#!/usr/bin/env bash
# The engine's compile cost as users pay it: the CPU time of every compiler process that
# zorvel-derive's build script starts (the probe, the engine's units, the archiver is not a
# compiler), with g++ and with clang++, through a CXX wrapper that times each one.
#
#   bash bench/engine_compile.sh                 # this checkout
#   bash bench/engine_compile.sh OTHER_CHECKOUT  # this checkout and another one, interleaved
#
# RUNS (default 5) builds of zorvel-derive per checkout and compiler, interleaved; medians and
# minimums of the summed CPU seconds. The machine is shared: compare within one run. With
# INSTRUCTIONS=1 one more build per checkout and compiler runs the compilers under valgrind
# (cachegrind, no cache simulation) and sums their instructions, which repeat to well under 1%.
# Target directories go to bench/work/engine-compile/ (git-ignored).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
work=$repo/bench/work/engine-compile
runs=${RUNS:-5}
mkdir -p "$work"
trees=("$repo")
[[ $# -ge 1 ]] && trees+=("$(cd "$1" && pwd)")

# A compiler wrapper: runs the compiler named by ZORVEL_BENCH_CXX, appending its CPU seconds
# (or, under valgrind, its instruction count) to ZORVEL_BENCH_LOG.
wrapper=$work/cxx-wrapper.sh
cat > "$wrapper" <<'WRAPPER'
#!/usr/bin/env bash
if [[ -n "${ZORVEL_BENCH_VALGRIND:-}" ]]; then
  out=$(mktemp "${ZORVEL_BENCH_LOG}.cg.XXXXXX")
  valgrind --tool=cachegrind --cache-sim=no --trace-children=yes --cachegrind-out-file="$out.%p" \
    -q "$ZORVEL_BENCH_CXX" "$@"
  rc=$?
  cat "$out".* 2>/dev/null | awk '/^summary:/ { s += $2 } END { printf "%.0f\n", s }' >> "$ZORVEL_BENCH_LOG"
  rm -f "$out" "$out".*
  exit $rc
fi
exec /usr/bin/time -a -o "$ZORVEL_BENCH_LOG" -f "%U %S" "$ZORVEL_BENCH_CXX" "$@"
WRAPPER
chmod +x "$wrapper"

# One clean build of zorvel-derive's build script output; prints the sum over its compiler
# processes (CPU seconds, or instructions with ZORVEL_BENCH_VALGRIND set).
build_once() {  # TREE CXX
  local tree=$1 cxx=$2 key
  key=$(basename "$tree")-$cxx
  local target=$work/target-$key log=$work/log-$key
  rm -f "$log"
  (cd "$tree" && cargo clean -q -p zorvel-derive --target-dir "$target" 2>/dev/null || true)
  (cd "$tree" && CXX="$wrapper" ZORVEL_BENCH_CXX="$cxx" ZORVEL_BENCH_LOG="$log" \
    cargo build -q -p zorvel-derive --target-dir "$target" >/dev/null 2>&1)
  if [[ -n "${ZORVEL_BENCH_VALGRIND:-}" ]]; then
    awk '{ s += $1 } END { printf "%.0f %d\n", s, NR }' "$log"
  else
    awk '{ s += $1 + $2 } END { printf "%.2f %d\n", s, NR }' "$log"
  fi
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "uptime: $(uptime)"
declare -A samples procs
for ((r = 0; r < runs; r++)); do
  for tree in "${trees[@]}"; do
    for cxx in g++ clang++; do
      read -r seconds count < <(build_once "$tree" "$cxx")
      samples["$tree $cxx"]+="$seconds "
      procs["$tree $cxx"]=$count
    done
  done
done
printf '%-44s %-8s %10s %8s %6s\n' checkout compiler "CPU med" "CPU min" procs
for tree in "${trees[@]}"; do
  for cxx in g++ clang++; do
    med=$(tr ' ' '\n' <<<"${samples["$tree $cxx"]}" | grep . | median)
    min=$(tr ' ' '\n' <<<"${samples["$tree $cxx"]}" | grep . | sort -n | head -1)
    printf '%-44s %-8s %10s %8s %6s\n' "$tree" "$cxx" "$med" "$min" "${procs["$tree $cxx"]}"
  done
done
if [[ "${INSTRUCTIONS:-0}" == 1 ]]; then
  echo "instructions (valgrind), summed over the compiler processes:"
  for tree in "${trees[@]}"; do
    for cxx in g++ clang++; do
      read -r ir count < <(ZORVEL_BENCH_VALGRIND=1 build_once "$tree" "$cxx")
      printf '%-44s %-8s %14s %6s\n' "$tree" "$cxx" "$ir" "$count"
    done
  done
fi
