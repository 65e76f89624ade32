#!/usr/bin/env bash
# Runs one automation script headless in a fresh data directory (tests and CI).
set -euo pipefail
exe=$1; script=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$exe" --headless --script "$script" --data-dir "$data" --seed 7
