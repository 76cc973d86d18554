#!/usr/bin/env bash
# The engine's C++ build by measurement: optimisation level and translation units.
#
#   bash bench/cxx_flags.sh            # both parts
#   PARTS=compile bash bench/cxx_flags.sh
#
# compile  the engine's sources compiled as zorvel-derive's build script compiles them (the
#          same flags), per file and grouped into 1, 2 or 4 translation units, at
#          -O0/-O1/-O2: CPU seconds, and wall seconds with 2 and with all cores
# speed    the engine's expansion speed at -O1 and -O2 (expand_bench, release CMake builds in
#          build-bench-O1 and build-bench-O2)
# Copies and objects go to bench/work/flags/ (git-ignored); the repository is not changed.
set -euo pipefail

cd "$(dirname "$0")/.."
repo=$PWD
work=bench/work/flags
parts=${PARTS:-"compile speed"}
runs=${RUNS:-3}
all=$(nproc)
mkdir -p "$work"

# A copy of the engine's sources (their file-local names are distinct, so that any of them
# can form one translation unit).
rm -rf "$work/src"
cp -r zorvel-derive/cpp/src "$work/src"
engine=$(ls "$work"/src/*/*.cc | grep -v '/lexer\.cc$')  # the derive never lexes text

# The build script's flags on Linux, without the optimisation level.
flags="-std=c++17 -ffunction-sections -fdata-sections -fPIC -Wall -Wextra -fvisibility=hidden"
flags+=" -I$work/src -Izorvel-derive/cpp/include"

# Groups the engine's files into N units, largest file first to the smallest unit.
make_units() {  # N DIR
  local n=$1 dir=$2
  rm -rf "$dir" && mkdir -p "$dir"
  ls -S $engine | awk -v n="$n" -v dir="$dir" '
    { best = 0; for (k = 1; k < n; k++) if (size[k] < size[best]) best = k
      cmd = "stat -c %s " $0; cmd | getline s; close(cmd)
      size[best] += s; printf "#include \"%s\"\n", $0 >> (dir "/unit" best ".cc") }'
  sed -i "s|#include \"$work/src/|#include \"|" "$dir"/unit*.cc
}

# Compiles FILES with OPT using J parallel jobs; prints "WALL CPU".
compile() {  # OPT J FILES...
  local opt=$1 j=$2
  shift 2
  local out
  out=$( { TIMEFORMAT='%R %U %S'; time (printf '%s\n' "$@" | xargs -P "$j" -I{} \
         sh -c "c++ $flags $opt -c {} -o $work/objs/\$(basename {} .cc).o"); } 2>&1 )
  awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }' <<<"$out"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

if [[ " $parts " == *" compile "* ]]; then
  mkdir -p "$work/objs"
  echo "engine compile ($(c++ --version | head -1)), median of $runs runs, seconds"
  printf '  %-26s %6s %8s %8s\n' layout CPU "wall -j2" "wall -j$all"
  for layout in files1 files units1 units2 units4; do
    case $layout in
      files1) set -- $(ls zorvel-derive/cpp/src/*/*.cc) ;;  # as today, lexer included
      files) set -- $engine ;;
      units*) make_units "${layout#units}" "$work/$layout"; set -- "$work/$layout"/unit*.cc ;;
    esac
    for opt in -O0 -O1 -O2; do
      [[ $layout == files1 && $opt == -O0 ]] && continue
      : > "$work/c2" && : > "$work/cn"
      for ((r = 0; r < runs; r++)); do
        compile "$opt" 2 "$@" >> "$work/c2"
        compile "$opt" "$all" "$@" >> "$work/cn"
      done
      cpu=$(cut -d' ' -f2 "$work/c2" | median)
      w2=$(cut -d' ' -f1 "$work/c2" | median)
      wn=$(cut -d' ' -f1 "$work/cn" | median)
      name="$layout"
      [[ $layout == files1 ]] && name="files+lexer (today)"
      [[ $layout == files ]] && name="files ($# TUs)"
      printf '  %-26s %6.2f %8.2f %8.2f\n' "$name $opt" "$cpu" "$w2" "$wn"
    done
  done
fi

if [[ " $parts " == *" speed "* ]]; then
  echo
  echo "engine speed by optimisation level (expand_bench, median of 3 repetitions)"
  for opt in -O1 -O2; do
    dir=build-bench$opt
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVEL_BENCH=ON -DZORVEL_TESTS=OFF \
      -DCMAKE_CXX_FLAGS_RELEASE="$opt -DNDEBUG" >/dev/null
    ninja -C "$dir" -j4 expand_bench >/dev/null
    "$dir/expand_bench" --benchmark_filter='BM_Expand_(SmallStruct|Enum/40|Generic)$' \
      --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
      awk -v opt="$opt" '/_median/ { for (i = 1; i <= NF; i++) if ($i ~ /^tokens\/s=/) t = $i;
                                     printf "  %-4s %-32s %12s ns  %s\n", opt, $1, $2, t }'
  done
fi
