#!/usr/bin/env bash
# `make soak`: the monkey long, on every scene of the build list, with several seeds; prints
# one line per run and a summary, and fails if any run crashed or logged an error (other than
# reaching a scene that is not built yet).
# soak.sh CARCARE [SEEDS [ACTIONS]]
set -uo pipefail
exe=$1; seeds=${2:-10}; actions=${3:-100000}
runs=0; failed=0; errored=0
start=$(date +%s)
scenes=$(sed -n 's/.*"name": *"\([^"]*\)".*/\1/p' "$(dirname "$0")/../scenes/build.json")
for scene in $scenes; do
  for seed in $(seq 1 "$seeds"); do
    runs=$((runs + 1))
    out=$("$(dirname "$0")/monkey.sh" "$exe" "$scene" "$actions" "$seed" 2>&1); rc=$?
    line=$(printf '%s\n' "$out" | grep '^monkey: ' | tail -1)
    echo "$scene seed $seed: exit $rc: ${line:-$(printf '%s\n' "$out" | tail -1)}"
    if [ $rc -ne 0 ]; then failed=$((failed + 1)); printf '%s\n' "$out" | tail -5; fi
    # The end of the chain built so far is not a fault; any other error line is.
    other=$(printf '%s\n' "$out" | grep '^  [0-9]*x ' | grep -v 'is not in the build list' || true)
    if [ -n "$other" ]; then errored=$((errored + 1)); printf '%s\n' "$other"; fi
  done
done
echo "soak: $runs runs ($seeds seeds x $actions actions per scene) in $(( $(date +%s) - start )) s: $failed crashed or failed, $errored logged errors other than reaching a scene not built yet"
[ $failed -eq 0 ] && [ $errored -eq 0 ]
