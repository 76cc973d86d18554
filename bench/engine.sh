#!/usr/bin/env bash
# Engine microbenchmarks in one command: a release build of expand_bench (build-bench/), then
# REPS repetitions (default 5) of every benchmark with their medians.
#
#   bash bench/engine.sh                       # all of them
#   bash bench/engine.sh 'Expand_Enum'         # a filter (a regular expression)
#
# The machine is shared: compare medians, and prefer ratios between benchmarks of one run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVEL_BENCH=ON -DZORVEL_TESTS=OFF >/dev/null
ninja -C build-bench -j"${JOBS:-2}" expand_bench >/dev/null
exec build-bench/expand_bench --benchmark_filter="${1:-.}" \
  --benchmark_repetitions="${REPS:-5}" --benchmark_report_aggregates_only=true \
  --benchmark_counters_tabular=true
