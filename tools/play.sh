#!/usr/bin/env bash
# `make play`: the game in a window when there is a display; otherwise the headless
# playthrough, naming each scene as it is reached and leaving a picture of it in out/.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$build/carcare

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe"
fi

echo "no display (DISPLAY and WAYLAND_DISPLAY are unset): playing headless, pictures go to out/"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
args=(--headless --print-scenes --snapshot-dir out --data-dir "$data")
if [ -f "$root/scripts/playthrough.txt" ]; then
  "$exe" "${args[@]}" --script "$root/scripts/playthrough.txt"
else
  "$exe" "${args[@]}" --max-seconds 10
fi
