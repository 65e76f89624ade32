#!/usr/bin/env bash
# `make test-web`: builds the page (web/build.sh) and plays it in the system's chromium,
# headless, driven by puppeteer-core from npm (which never downloads a browser).
# Where emscripten, chromium or npm cannot be installed it says so in one line and stops.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${WEB_BUILD:-$root/build-web}
skip() { echo "web test: skipped: $*"; exit 0; }

need=()
command -v emcc >/dev/null || need+=(emscripten)
command -v chromium >/dev/null || need+=(chromium)
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  [ "$(id -u)" = 0 ] || skip "missing ${need[*]} (run: sudo apt-get install -y ${need[*]})"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null 2>&1
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" \
    >/dev/null 2>&1 || skip "${need[*]} cannot be installed here"
fi
"$root/web/build.sh" || exit 1

node_dir=$out/node
if [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$node_dir"
  (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent \
    puppeteer-core@24 >/dev/null 2>&1) || skip "puppeteer-core cannot be installed from npm"
fi
CARCARE_NODE_MODULES=$node_dir/node_modules PUPPETEER_SKIP_DOWNLOAD=1 \
  node "$root/web/test.mjs" "$out/page" "$out/shots"
