#!/usr/bin/env bash
# `make memory`: does memory stay flat with play? The monkey on one scene for ACTIONS and for
# ten times as many; prints the peak resident memory of each run and the growth per action.
# A measured run, outside CI (it takes a minute or so).
# memory.sh CARCARE [SCENE [ACTIONS [SEED]]]
set -euo pipefail
exe=$1; scene=${2:-3Washing}; actions=${3:-20000}; seed=${4:-1}
if [ ! -x /usr/bin/time ]; then
  echo "memory.sh: needs GNU time (/usr/bin/time; Debian's package \"time\")" >&2
  exit 2
fi
peak() { # ACTIONS -> peak resident KB of one monkey run
  local data; data=$(mktemp -d)
  /usr/bin/time -f '%M' -o "$data/peak" "$exe" --headless --scene "$scene" --monkey "$1" \
    --seed "$seed" --data-dir "$data" --max-seconds 1000000 > "$data/out"
  grep '^monkey: ' "$data/out" | cut -d'(' -f1 >&2
  cat "$data/peak"
  rm -rf "$data"
}
short=$(peak "$actions")
long=$(peak $((actions * 10)))
per=$(awk -v s="$short" -v l="$long" -v n="$actions" 'BEGIN { printf "%.1f", (l - s) * 1024 / (n * 9) }')
echo "memory: $scene, seed $seed: $short KB after $actions actions, $long KB after $((actions * 10)): $per bytes per action"
