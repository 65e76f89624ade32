#!/usr/bin/env bash
# `make fuzz`: builds the libFuzzer harnesses with clang (address and undefined-behaviour
# sanitizers) and runs each for SECONDS, from seed corpora made of the game's own files. New
# inputs go to a scratch corpus, never into the repository; a crash, hang or leak fails.
# fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1; seconds=$2
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DCARCARE_FUZZ=ON >/dev/null
cmake --build "$build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
declare -A seeds=(
  [script]="$root/scripts"
  [scene]="$root/scenes $root/scenes/prefabs"
  [store]="$root/fuzz/corpus/store"
)
for f in script scene store; do
  mkdir -p "$work/$f"
  echo "fuzz: $f for ${seconds} s"
  # shellcheck disable=SC2086
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 "$build/${f}_fuzz" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      "$work/$f" ${seeds[$f]} 2>&1 | grep -E '^(#[0-9]+ *DONE|stat::number_of_executed_units|INFO: seed corpus|==[0-9]+==|SUMMARY|Test unit written|artifact_prefix)' || true;
   exit "${PIPESTATUS[0]}")
done
echo "fuzz: every harness ran ${seconds} s without a finding"
