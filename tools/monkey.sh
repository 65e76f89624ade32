#!/usr/bin/env bash
# Random touches and drags on one scene, headless, in a fresh data directory: exit 0 when
# nothing crashed.
set -euo pipefail
exe=$1; scene=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$exe" --headless --scene "$scene" --monkey 400 --seed 11 --data-dir "$data" --max-seconds 300
