#!/usr/bin/env bash
# `make web`: builds the browser page into build-web/page/ from a clean clone.
# Emscripten comes from Debian; its own ports would need a download, so SDL2, SDL2_image,
# freetype and SDL2_ttf are built for the web from Debian's source packages (fetched with a
# private apt list, leaving the system's lists alone) into build-web/deps/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${WEB_BUILD:-$root/build-web}
jobs=${WEB_JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs # emcc cannot find its own JavaScript tools without it

need=()
for p in emscripten cmake ninja-build patch nlohmann-json3-dev fonts-dejavu-core; do
  dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "missing packages; run: sudo apt-get install -y ${need[*]}"; exit 1
  fi
  echo "installing: ${need[*]}"
  "$root/tools/apt.sh" update -qq
  "$root/tools/apt.sh" install -y -qq --no-install-recommends "${need[@]}"
fi

deps=$out/deps
if [ ! -f "$deps/.done" ]; then
  apt=$out/apt
  mkdir -p "$apt/lists/partial" "$apt/cache" "$out/src"
  cat > "$apt/src.sources" <<'SRC'
Types: deb deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  # Root fetches the sources itself (no sandbox user for a private folder), quietly.
  A=(-o APT::Sandbox::User=root -o "Dir::Etc::SourceList=$apt/src.sources" -o Dir::Etc::SourceParts=/nonexistent
     -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
  cd "$out/src"
  if ! ls libsdl2_*.orig.tar.gz >/dev/null 2>&1; then
    apt-get "${A[@]}" update -qq
    apt-get "${A[@]}" source --download-only -qq libsdl2 libsdl2-image libsdl2-ttf freetype
  fi
  for t in libsdl2_*.orig.tar.gz libsdl2-image_*.orig.tar.gz libsdl2-ttf_*.orig.tar.xz \
           freetype_*dfsg.orig.tar.xz; do
    tar xf "$t"
  done
  sdl=$(ls -d SDL2-2.*/ | head -n 1); img=$(ls -d SDL2_image-*/ | head -n 1)
  ttf=$(ls -d SDL2_ttf-*/ | head -n 1); ft=$(ls -d freetype-2.*/ | head -n 1)
  common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps"
          -DCMAKE_FIND_ROOT_PATH="$deps" -DCMAKE_PREFIX_PATH="$deps" -DBUILD_SHARED_LIBS=OFF)
  step() { # name, source dir, options...
    local name=$1 dir=$2; shift 2
    echo "web: building $name for the browser"
    emcmake cmake -S "$dir" -B "$out/obj/$name" "${common[@]}" "$@" >"$out/obj-$name.log" 2>&1 ||
      { tail -n 30 "$out/obj-$name.log"; exit 1; }
    cmake --build "$out/obj/$name" -j "$jobs" >>"$out/obj-$name.log" 2>&1 ||
      { tail -n 30 "$out/obj-$name.log"; exit 1; }
    cmake --install "$out/obj/$name" >>"$out/obj-$name.log" 2>&1
  }
  step sdl2 "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  step sdl2_image "$img" -DSDL2_DIR="$deps/lib/cmake/SDL2" -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_SAVE_PNG=OFF -DSDL2IMAGE_SAVE_JPG=OFF
  step freetype "$ft" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  step sdl2_ttf "$ttf" -DSDL2_DIR="$deps/lib/cmake/SDL2" -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DFreetype_DIR="$deps/lib/cmake/freetype"
  touch "$deps/.done"
fi
mkdir -p "$deps/include"
# header-only, the game's JSON reader (its own times: a copy does not rebuild the game)
cp -r --preserve=timestamps /usr/include/nlohmann "$deps/include/"
echo "web: dependencies ready in $deps"

echo "web: building the game for the browser"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$out/game/build.ninja" ]; then
  emcmake cmake -S "$root" -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCARCARE_WEB_DEPS="$deps" "${launcher[@]}" >/dev/null
fi
cmake --build "$out/game" -j "$jobs"

page=$out/page
mkdir -p "$page"
cp "$out/game/carcare.js" "$out/game/carcare.wasm" "$out/game/carcare.data" "$root/web/index.html" \
  "$root/web/manifest.webmanifest" "$root/web/icons/icon-192.png" "$root/web/icons/icon-512.png" "$page/"
# The offline copy's cache is named by what it holds: a new build is a new cache.
build=$(cd "$page" && cat index.html carcare.js carcare.wasm carcare.data manifest.webmanifest \
          icon-192.png icon-512.png "$root/web/sw.js" | sha256sum | cut -c1-16)
sed "s/^const BUILD = 'dev';/const BUILD = '$build';/" "$root/web/sw.js" > "$page/sw.js"
grep -q "const BUILD = '$build';" "$page/sw.js" || { echo "web: sw.js has no BUILD line"; exit 1; }
echo "web: the page is in $page (make serve serves it)"
total=0
for f in carcare.wasm carcare.data carcare.js index.html sw.js manifest.webmanifest icon-192.png icon-512.png; do
  raw=$(stat -c %s "$page/$f"); gz=$(gzip -9 -c "$page/$f" | wc -c); total=$((total + gz))
  printf 'web:   %-20s %9d bytes, %9d gzipped\n' "$f" "$raw" "$gz"
done
awk -v t="$total" 'BEGIN { printf "web:   transfer, gzipped: %d bytes (%.2f MiB)\n", t, t / 1048576 }'
