#!/usr/bin/env bash
# Compares the expansions of the shapes in NAME.rs with NAME.expanded.rs, token by token
# (whitespace does not matter). ZORVEL_BLESS=1 rewrites the expected file instead, from the
# tool's plain output (rustfmt would drop tokens such as trailing commas; `zorvel-expand
# NAME.rs` shows the same expansions formatted).
#   run.sh ZORVEL_EXPAND NAME.rs
set -uo pipefail
tool=$1
input=$2
expected=${input%.rs}.expanded.rs
if [[ -n ${ZORVEL_BLESS:-} ]]; then
  "$tool" --raw "$input" > "$expected" 2> /dev/null
  exit 0
fi
actual=$("$tool" --raw "$input" 2> /dev/null)
squeeze() { grep -v '^//' | tr -d ' \t\n'; }
if [[ "$(squeeze <<< "$actual")" != "$(squeeze < "$expected")" ]]; then
  echo "expansion of $input differs from $expected; the expansion is:" >&2
  echo "$actual" >&2
  exit 1
fi
