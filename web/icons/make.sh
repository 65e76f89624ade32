#!/usr/bin/env bash
# Draws the page's app icons (icon-192.png, icon-512.png) from the game's own art: the red car
# on its wheels over the menu's sky, full bleed so that a launcher may cut any shape from it
# (the car keeps inside the middle 80 %). Run after the car's or the wheel's art changes;
# the PNGs are kept in the tree, so the build needs no rasteriser of its own.
# usage: web/icons/make.sh   (needs chromium)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../../assets" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$assets/car1.svg" "$assets/wheel.svg" "$work/"
# The car is 520x240 with its wheels' centres at (130,200) and (390,200), radius 55.
cat > "$work/icon.html" <<'HTML'
<!doctype html>
<html><head><style>
  html, body { margin: 0; width: 100vw; height: 100vw; overflow: hidden; }
  body { background: linear-gradient(#5cc3ff, #aee3ff 70%, #d6f0ff); position: relative; }
  .car { position: absolute; left: 14vw; top: 30vw; width: 72vw; height: calc(72vw * 295 / 520); }
  .car img { position: absolute; }
  .body { left: 0; top: 0; width: 100%; }
  .wheel { width: calc(100% * 110 / 520); }
  .back { left: calc(100% * 75 / 520); top: calc(100% * 145 / 295); }
  .front { left: calc(100% * 335 / 520); top: calc(100% * 145 / 295); }
</style></head><body>
<div class="car"><img class="body" src="car1.svg"><img class="wheel back" src="wheel.svg"><img class="wheel front" src="wheel.svg"></div>
</body></html>
HTML
for size in 192 512; do
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --force-device-scale-factor=1 \
    --window-size=$size,$size --screenshot="$here/icon-$size.png" "file://$work/icon.html" 2>/dev/null
  echo "icons: $here/icon-$size.png"
done
