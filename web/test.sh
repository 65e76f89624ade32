#!/usr/bin/env bash
# `make test-web` (the last part of `make test`): builds the page (web/build.sh) and plays it in
# the system's chromium, headless, driven by puppeteer-core from npm (which never downloads a
# browser). Run as root it installs what is missing. It is skipped, in one line, only where
# the browser cannot be had: no chromium from apt (or not root to install it), or npm's
# registry out of reach for puppeteer-core. Anything else that goes wrong fails it.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${WEB_BUILD:-$root/build-web}
skip() { echo "web test: skipped: $*"; exit 0; }
fail() { echo "web test: FAILED: $*"; exit 1; }
apt() { "$root/tools/apt.sh" "$@"; }

# By command: nodejs from elsewhere than Debian may bring its own npm.
have() { command -v "$1" >/dev/null; }
updated=0
install() { # packages; false when apt cannot give them
  if [ "$updated" = 0 ]; then apt update -qq >/dev/null || return 1; updated=1; fi
  apt install -y -qq --no-install-recommends "$@" >"$out/apt-install.log" 2>&1
}
mkdir -p "$out"

# The browser first: without it there is nothing to test.
if ! have chromium; then
  [ "$(id -u)" = 0 ] || skip "no chromium (run: sudo apt-get install -y chromium)"
  install chromium || skip "apt cannot give chromium here ($(tail -n 1 "$out/apt-install.log"))"
fi
need=()
have emcc || need+=(emscripten)
have npm || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  [ "$(id -u)" = 0 ] || fail "missing ${need[*]} (run: sudo apt-get install -y ${need[*]})"
  echo "web test: installing ${need[*]}"
  install "${need[@]}" || { tail -n 20 "$out/apt-install.log"; fail "${need[*]} could not be installed"; }
fi

"$root/web/build.sh" || fail "the page did not build"

node_dir=$out/node
if [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$node_dir"
  if ! (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent \
          puppeteer-core@24 >"$out/npm-install.log" 2>&1); then
    npm ping >/dev/null 2>&1 || skip "npm's registry is out of reach for puppeteer-core"
    tail -n 20 "$out/npm-install.log"
    fail "puppeteer-core did not install from npm"
  fi
fi
CARCARE_NODE_MODULES=$node_dir/node_modules PUPPETEER_SKIP_DOWNLOAD=1 \
  node "$root/web/test.mjs" "$out/page" "$out/shots"
