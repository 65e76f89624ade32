#!/usr/bin/env bash
# Runs one automation script headless in a fresh data directory (tests and CI).
# A script named NAME_second_run.txt is the second launch of the game: NAME.txt runs first in
# the same data directory, so the second part starts with the store the first one left.
set -euo pipefail
exe=$1; script=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# A script that starts in a scene of its own says so in a "# scene: NAME" line.
scene_of() { sed -n 's/^#[[:space:]]*scene:[[:space:]]*\(.*[^[:space:]]\)[[:space:]]*$/\1/p' "$1" | head -n 1; }
run() {
  local args=(--headless --script "$1" --data-dir "$data" --seed 7)
  local scene; scene=$(scene_of "$1")
  if [ -n "$scene" ]; then args+=(--scene "$scene"); fi
  "$exe" "${args[@]}"
}
case "$script" in
  *_second_run.txt)
    first=${script%_second_run.txt}.txt
    if [ ! -f "$first" ]; then
      echo "run_script.sh: $script needs its first part $first" >&2
      exit 2
    fi
    echo "first run: $first"
    run "$first"
    echo "second run: $script"
    ;;
esac
run "$script"
