#!/usr/bin/env bash
# `make fuzz`: builds the libFuzzer harnesses with clang (address and undefined-behaviour
# sanitizers) and runs each for SECONDS, from seed corpora made of the game's own files. New
# inputs go to a scratch corpus, never into the repository; a crash, hang or leak fails.
# fuzz.sh BUILD_DIR SECONDS: a folder that is not configured yet gets a build of the fuzzers
# alone; one that is (make test's sanitized clang build) only has them brought up to date.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1; seconds=$2
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCARCARE_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target script_fuzz scene_fuzz store_fuzz svg_fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The game's art, each behind the three bytes the SVG harness reads first: 128 x 72 pixels in
# two bands.
mkdir -p "$work/svg-seeds"
for f in "$root"/assets/*.svg; do
  { printf '\177\107\001'; cat "$f"; } >"$work/svg-seeds/$(basename "$f")"
done
declare -A seeds=(
  [script]="$root/scripts"
  [scene]="$root/scenes $root/scenes/prefabs $root/tests/fixtures/engine/scenes"
  [store]="$root/fuzz/corpus/store"
  [svg]="$work/svg-seeds"
)
status=0
for f in script scene store svg; do
  mkdir -p "$work/$f"
  echo "fuzz: $f for ${seconds} s"
  rc=0
  # shellcheck disable=SC2086
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 "$build/${f}_fuzz" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      "$work/$f" ${seeds[$f]}) >"$work/$f.log" 2>&1 || rc=$?
  grep -E '^(INFO: seed corpus|stat::number_of_executed_units|==[0-9]+==|SUMMARY|artifact_prefix|Test unit written)' \
      "$work/$f.log" || true
  if [ $rc -ne 0 ]; then
    echo "fuzz: $f found a fault (exit $rc); its last lines:"
    tail -40 "$work/$f.log"
    # Keep the input that shows it where a person can find it.
    for a in "$work"/crash-* "$work"/timeout-* "$work"/oom-* "$work"/leak-*; do
      [ -e "$a" ] && cp "$a" "$build/" && echo "fuzz: input kept as $build/$(basename "$a")"
    done
    status=1
  fi
done
[ $status -eq 0 ] && echo "fuzz: every harness ran ${seconds} s without a finding"
exit $status
