#!/usr/bin/env bash
# `make soak`: the monkey long, on every scene of the build list, with several seeds; prints
# one line per run and a summary, and fails if any run crashed, made fewer actions than asked
# or logged an error (other than reaching a scene that is not built yet).
# soak.sh CARCARE [SEEDS [ACTIONS]]
set -uo pipefail
exe=$1; seeds=${2:-10}; actions=${3:-100000}
runs=0; failed=0; errored=0; short=0
start=$(date +%s)
# One name a line: "6Interiors Repair" is one scene.
while IFS= read -r scene; do
  for seed in $(seq 1 "$seeds"); do
    runs=$((runs + 1))
    out=$("$(dirname "$0")/monkey.sh" "$exe" "$scene" "$actions" "$seed" 2>&1); rc=$?
    line=$(printf '%s\n' "$out" | grep '^monkey: ' | tail -1)
    echo "$scene seed $seed: exit $rc: ${line:-$(printf '%s\n' "$out" | tail -1)}"
    if [ $rc -ne 0 ]; then failed=$((failed + 1)); printf '%s\n' "$out" | tail -5; fi
    # "monkey: DONE of ASKED actions ...": a run that stopped early tested less than it says.
    done=$(printf '%s\n' "$line" | sed -n 's/^monkey: \([0-9]*\) of [0-9]* actions.*/\1/p')
    if [ "${done:-0}" -lt "$actions" ]; then short=$((short + 1)); echo "  only ${done:-0} of $actions actions"; fi
    # The end of the chain built so far is not a fault; any other error line is.
    other=$(printf '%s\n' "$out" | grep '^  [0-9]*x ' | grep -v 'is not in the build list' || true)
    if [ -n "$other" ]; then errored=$((errored + 1)); printf '%s\n' "$other"; fi
  done
done < <(sed -n 's/.*"name": *"\([^"]*\)".*/\1/p' "$(dirname "$0")/../scenes/build.json")
echo "soak: $runs runs ($seeds seeds x $actions actions per scene) in $(( $(date +%s) - start )) s: $failed crashed or failed, $short made fewer actions than asked, $errored logged errors other than reaching a scene not built yet"
[ $failed -eq 0 ] && [ $short -eq 0 ] && [ $errored -eq 0 ]
