#!/usr/bin/env bash
# Clean build: what depending on zorvel costs a fresh checkout, a CI run, a first build, beside
# the other error derives and the floors of any proc macro.
#
#   bash bench/clean_build.sh                       # 3 runs each, -j2, -j4 and cargo's default
#   RUNS=5 JOBS="2 default" bash bench/clean_build.sh
#   ZORVEL_BASE=../other-checkout bash bench/clean_build.sh   # adds that checkout's zorvel
#
# Knobs: RUNS, JOBS (job counts; `default` passes none), CRATES (a subset of the names below),
# ZORVEL_BASE (another checkout of the repository, measured beside this one as `base`),
# COMPILERS (for the engine's compile alone, default "g++ clang++"; empty skips it), TIMINGS=0
# (skip the --timings build). Needs /usr/bin/time (Debian: `apt-get install time`).
#
# Fresh crates, each with the same error type written for its derive, are built with
# `cargo build` from an empty target directory, all of them once per run and job count, in
# turn, RUNS times; the script prints the median wall and CPU (user + system) times:
#   zorvel       depends on zorvel (the C++ engine is compiled by zorvel-derive's build script)
#   base         the same with the zorvel of ZORVEL_BASE
#   derive_more  derive_more with the features display, error and from
#   snafu        snafu
#   noop         bench/noop-derive: the floor for a proc macro without dependencies
#   syn          bench/syn-derive: a derive on syn (the fewest features), quote, proc-macro2
#   syn_full     the same derive with syn's `full` feature, which an error derive needs to
#                parse the expressions in its attributes
#   serde        a crate that derives serde's Serialize and Deserialize and no error
#   serde+X      that crate with the error type of X added: the marginal cost of X in a crate
#                that builds the Rust syntax libraries anyway (printed as serde+X - serde)
# Then the CPU time of every compiler process that zorvel-derive's build script starts, per
# compiler, and one `cargo build --timings -j2` of the zorvel crate shows its critical path.
# Everything it writes goes to bench/work/clean/ (git-ignored).
set -euo pipefail

cd "$(dirname "$0")/.."
repo=$PWD
work=$repo/bench/work/clean
runs=${RUNS:-3}
jobs=${JOBS:-"2 4 default"}
base=${ZORVEL_BASE:-}
[[ -z "$base" ]] || base=$(realpath "$base")
default_crates="zorvel ${base:+base} derive_more snafu noop syn syn_full serde serde+zorvel"
default_crates+=" ${base:+serde+base} serde+derive_more serde+snafu"
crates=${CRATES:-$default_crates}
compilers=${COMPILERS-"g++ clang++"}
mkdir -p "$work"

# The error type, as each derive spells it.
zorvel_type='
#[derive(Debug, Error)]
pub enum LoadError {
    #[error("cannot read {path:?}")]
    Read { path: std::path::PathBuf, source: std::io::Error },
    #[error("bad number on line {line}")]
    Number { line: usize, source: std::num::ParseIntError },
    #[error(transparent)]
    Other(#[from] std::fmt::Error),
}'
derive_more_type='
#[derive(Debug, derive_more::Display, derive_more::Error, derive_more::From)]
pub enum LoadError {
    #[display("cannot read {path:?}")]
    #[from(ignore)]
    Read { path: std::path::PathBuf, source: std::io::Error },
    #[display("bad number on line {line}")]
    #[from(ignore)]
    Number { line: usize, source: std::num::ParseIntError },
    #[display("{_0}")]
    #[from]
    Other(#[error(source)] std::fmt::Error),
}'
snafu_type='
#[derive(Debug, snafu::Snafu)]
pub enum LoadError {
    #[snafu(display("cannot read {path:?}"))]
    Read { path: std::path::PathBuf, source: std::io::Error },
    #[snafu(display("bad number on line {line}"))]
    Number { line: usize, source: std::num::ParseIntError },
    #[snafu(transparent)]
    Other { source: std::fmt::Error },
}'
serde_type='
#[derive(Debug, serde::Serialize, serde::Deserialize)]
pub struct Config {
    pub name: String,
    pub retries: u32,
    pub hosts: Vec<String>,
}'

# syn's `full` variant of bench/syn-derive, generated so that the floor itself stays as it is.
rm -rf "$work/syn-full-derive"
mkdir -p "$work/syn-full-derive"
cp -r bench/syn-derive/src "$work/syn-full-derive/"
sed -e 's/^name = "bench-syn-derive"/name = "bench-syn-full-derive"/' \
    -e '/^syn = /s/features = \[/features = ["full", /' \
    bench/syn-derive/Cargo.toml > "$work/syn-full-derive/Cargo.toml"
grep -q '"full"' "$work/syn-full-derive/Cargo.toml"

# The dependency line, the `use` line, the error type and the lock file of each derive.
derive_of() {  # NAME -> sets dep, use, type, lock
  lock=$repo/Cargo.lock
  case $1 in
    zorvel) dep="zorvel = { path = \"$repo/zorvel\" }"; use='use zorvel::Error;'
            type=$zorvel_type ;;
    base) dep="zorvel = { path = \"$base/zorvel\" }"; use='use zorvel::Error;'
          type=$zorvel_type; lock=$base/Cargo.lock ;;
    derive_more) dep='derive_more = { version = "2", features = ["display", "error", "from"] }'
                 use=''; type=$derive_more_type ;;
    snafu) dep='snafu = "0.9"'; use=''; type=$snafu_type ;;
    noop) dep="bench-noop-derive = { path = \"$repo/bench/noop-derive\" }"
          use='use bench_noop_derive::Error;'; type=$zorvel_type ;;
    syn) dep="bench-syn-derive = { path = \"$repo/bench/syn-derive\" }"
         use='use bench_syn_derive::Error;'; type=$zorvel_type ;;
    syn_full) dep="bench-syn-full-derive = { path = \"$work/syn-full-derive\" }"
              use='use bench_syn_full_derive::Error;'; type=$zorvel_type ;;
    serde) dep=''; use=''; type='' ;;
    *) echo "unknown crate: $1" >&2; exit 1 ;;
  esac
}

make_crate() {  # NAME
  local name=$1 dir=$work/app-${1/+/-} deps use_lines types
  deps='' use_lines='' types=''
  if [[ $name == serde* ]]; then
    deps='serde = { version = "1", features = ["derive"] }'
    types=$serde_type
  fi
  derive_of "${name#serde+}"
  deps+=$'\n'$dep use_lines=$use types+=$type
  mkdir -p "$dir/src"
  cat > "$dir/Cargo.toml" <<EOF
[package]
name = "clean-${name/+/-}"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
$deps

[workspace]
EOF
  printf '// Generated by bench/clean_build.sh.\n%s\n%s\n' "$use_lines" "$types" > "$dir/src/lib.rs"
  cp "$lock" "$dir/Cargo.lock"
  # Downloads stay out of the measurement; the build checks that the crate compiles.
  (cd "$dir" && cargo fetch -q && CARGO_TARGET_DIR="$work/target-check" cargo build -q --offline) \
    || { echo "the crate $dir does not build" >&2; exit 1; }
}

for c in $crates; do
  make_crate "$c"
done
rm -rf "$work/target-check"

# One clean build: prints "WALL CPU" in seconds.
clean_build() {  # CRATE JOBS
  local dir=$work/app-${1/+/-} target=$work/target-${1/+/-} out
  local j=()
  [[ $2 == default ]] || j=(-j"$2")
  rm -rf "$target"
  if ! out=$( { TIMEFORMAT='%R %U %S'; time (cd "$dir" && CARGO_TARGET_DIR="$target" \
          cargo build -q --offline "${j[@]}" >/dev/null 2>"$work/last-${1/+/-}.log"); } 2>&1 ); then
    echo "the build of $dir failed; see $work/last-${1/+/-}.log" >&2
    exit 1
  fi
  awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }' <<<"$out"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for j in $jobs; do
  for c in $crates; do
    : > "$work/runs-${c/+/-}-$j"
  done
done
for ((r = 0; r < runs; r++)); do
  for j in $jobs; do
    for c in $crates; do
      clean_build "$c" "$j" >> "$work/runs-${c/+/-}-$j"
    done
  done
done

echo "clean cargo build, median of $runs interleaved runs: wall / CPU (user + system) seconds"
echo "$(c++ --version | head -1); $(rustc --version); $(nproc) cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"
[[ -z "$base" ]] || echo "base: $base ($(git -C "$base" log -1 --format=%h 2>/dev/null || echo '?'))"
declare -A wall=() cpu=()
printf '%-18s' crate
for j in $jobs; do printf ' %15s' "$([[ $j == default ]] && echo default || echo "-j$j")"; done
echo
for c in $crates; do
  printf '%-18s' "$c"
  for j in $jobs; do
    wall[$c,$j]=$(cut -d' ' -f1 "$work/runs-${c/+/-}-$j" | median)
    cpu[$c,$j]=$(cut -d' ' -f2 "$work/runs-${c/+/-}-$j" | median)
    printf ' %15s' "$(printf '%.2f / %.2f' "${wall[$c,$j]}" "${cpu[$c,$j]}")"
  done
  echo
done
if [[ " $crates " == *" serde "* ]]; then
  echo
  echo "marginal cost beside serde's derive (serde+X - serde): wall / CPU seconds"
  for c in $crates; do
    [[ $c == serde+* ]] || continue
    printf '%-18s' "+${c#serde+}"
    for j in $jobs; do
      printf ' %15s' "$(awk -v a="${wall[$c,$j]}" -v b="${wall[serde,$j]}" -v c="${cpu[$c,$j]}" \
        -v d="${cpu[serde,$j]}" 'BEGIN { printf "%+.2f / %+.2f", a - b, c - d }')"
    done
    echo
  done
fi

# The CPU time of every compiler process zorvel-derive's build script starts (the compile and
# any probe), through a wrapper that times each one.
if [[ -n "$compilers" ]]; then
  echo
  echo "CPU of the compiler processes of zorvel-derive's build script, median of $runs (seconds)"
  for c in zorvel base; do
    [[ " $crates " == *" $c "* ]] || continue
    for cxx in $compilers; do
      wrapper=$work/timed-$cxx
      printf '#!/bin/sh\nexec /usr/bin/time -a -o "$BENCH_CXX_LOG" -f "%%U %%S" %s "$@"\n' \
        "$(command -v "$cxx")" > "$wrapper"
      chmod +x "$wrapper"
      : > "$work/cxx-$c-$cxx"
      for ((r = 0; r < runs; r++)); do
        rm -rf "$work/target-cxx" "$work/cxx.log"
        (cd "$work/app-$c" && CXX="$wrapper" BENCH_CXX_LOG="$work/cxx.log" \
           CARGO_TARGET_DIR="$work/target-cxx" cargo build -q --offline -p zorvel-derive \
           >/dev/null 2>"$work/last-cxx.log")
        awk '{ cpu += $1 + $2; n++ } END { printf "%.2f %d\n", cpu, n }' "$work/cxx.log" \
          >> "$work/cxx-$c-$cxx"
      done
      printf '  %-8s %-8s %6.2f s in %d processes\n' "$c" "$cxx" \
        "$(cut -d' ' -f1 "$work/cxx-$c-$cxx" | median)" "$(tail -1 "$work/cxx-$c-$cxx" | cut -d' ' -f2)"
    done
  done
fi

# The critical path of one -j2 build of the zorvel crate, from cargo's timing report.
[[ "${TIMINGS:-1}" == 1 && " $crates " == *" zorvel "* ]] || exit 0
target=$work/target-zorvel
rm -rf "$target"
(cd "$work/app-zorvel" && CARGO_TARGET_DIR="$target" \
  cargo build -q --offline -j2 --timings >/dev/null 2>&1)
report=$(ls -t "$target"/cargo-timings/cargo-timing-*.html | head -1)
echo
echo "cargo build --timings -j2 (zorvel): $report"
python3 - "$report" <<'EOF'
import json, re, sys
html = open(sys.argv[1]).read()
units = json.loads(re.search(r"const UNIT_DATA = (\[.*?\]);\n", html, re.S).group(1))
by_index = {u["i"]: u for u in units}
unlocked_by = {}
for u in units:
    # Each unit lists the units that could start once it finished ("unlocked" in older cargo).
    for key in ("unblocked_units", "unblocked_rmeta_units", "unlocked_units",
                "unlocked_rmeta_units"):
        for k in u.get(key, []):
            unlocked_by[k] = u["i"]
def label(u):
    return f'{u["name"]} {u.get("target", "").strip()}'.strip()
print(f'  {"unit":42} {"start":>7} {"time":>7}')
for u in sorted(units, key=lambda u: u["start"]):
    print(f'  {label(u):42} {u["start"]:7.2f} {u["duration"]:7.2f}')
last = max(units, key=lambda u: u["start"] + u["duration"])
path = [last]
while path[-1]["i"] in unlocked_by:
    path.append(by_index[unlocked_by[path[-1]["i"]]])
print("  critical path: " + " -> ".join(f'{label(u)} ({u["duration"]:.2f}s)' for u in reversed(path)))
print(f'  total: {last["start"] + last["duration"]:.2f}s')
EOF
