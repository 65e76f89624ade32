#!/usr/bin/env bash
# Random touches, drags, holds, rubs, slides off and back onto buttons, the back key and odd
# window sizes on one scene, headless, in a fresh data directory: exit 0 when nothing crashed.
# monkey.sh CARCARE SCENE [ACTIONS [SEED]]
set -euo pipefail
exe=$1; scene=$2; actions=${3:-2000}; seed=${4:-11}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$exe" --headless --scene "$scene" --monkey "$actions" --seed "$seed" --data-dir "$data" --max-seconds 1000000
