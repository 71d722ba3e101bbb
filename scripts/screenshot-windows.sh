#!/usr/bin/env bash
# Takes docs/window-windows.png: korvane.exe's window under wine on a virtual
# X display, after a drop of a test image. Wine's own desktop window draws
# the caption and frame as Windows does, since no window manager runs here.
#   scripts/screenshot-windows.sh [BUILD_DIR]   (default build/windows)
# Needs the Windows build, wine, Xvfb and ImageMagick (scripts/setup.sh docs).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}
root=$PWD

cmake --build "$build" --target window_showcase
work=$(mktemp -d)
display=:$((200 + $$ % 300))
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp ../shared/testdata/bmpsuite/g/rgb24.bmp "$work/flowers.bmp"
cp ../shared/testdata/jpeg/jpg-size-33x33.jpg "$work/photo.jpg"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
export WINEPREFIX=${WINEPREFIX:-$root/$build/wine-prefix}
sleep 1

wine explorer /desktop=korvane,1024x768 "$build/tests/win32/window_showcase.exe" 12 \
  "Z:$work/flowers.bmp" "Z:$work/photo.jpg" >/dev/null 2>&1 &
showcase=$!
# The window, its banner and both conversions take a few seconds under wine.
sleep 9
import -window root -crop 540x440+322+170 +repage docs/window-windows.png
wait "$showcase" || true
echo "wrote docs/window-windows.png"
