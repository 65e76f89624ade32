#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the washing stage with the installed
# game while the source tree's scenes and assets are hidden (empty folders mounted over them in
# a private mount namespace), so that only the installed data can be found.
set -euo pipefail
build=$1; src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in bin/carcare share/carcare/scenes/build.json share/carcare/assets/sounds.json \
         share/applications/carcare.desktop share/icons/hicolor/scalable/apps/carcare.svg; do
  [ -e "$tmp/prefix/$f" ] || { echo "install_test: $f was not installed" >&2; exit 1; }
done
cp "$src/scripts/washing.txt" "$tmp/washing.txt"
mkdir -p "$tmp/empty" "$tmp/data"
if ! unshare -m true 2>/dev/null; then
  echo "install_test: skipped: no private mount namespace here (unshare -m needs root)"
  exit 77
fi
scene=$(sed -n 's/^#[[:space:]]*scene:[[:space:]]*\(.*[^[:space:]]\)[[:space:]]*$/\1/p' "$tmp/washing.txt" | head -n 1)
unshare -m bash -c '
  set -e
  mount --bind "$1/empty" "$2/scenes"
  mount --bind "$1/empty" "$2/assets"
  [ ! -e "$2/scenes/build.json" ]
  "$1/prefix/bin/carcare" --headless --scene "$3" --script "$1/washing.txt" --data-dir "$1/data" --seed 7
' _ "$tmp" "$src" "$scene"
