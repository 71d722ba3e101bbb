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
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/Pictures"
cp ../shared/testdata/bmpsuite/g/rgb24.bmp "$work/Pictures/flowers.bmp"
cp ../shared/testdata/jpeg/jpg-size-33x33.jpg "$work/Pictures/photo.jpg"
# As the shell gives them: Windows paths, the Unix root being drive Z.
windows_path() { local path="Z:$1"; printf '%s' "${path//\//\\}"; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
export WINEPREFIX=${KORVANE_WINEPREFIX:-$root/build/wine-prefix}
sleep 1

wine explorer /desktop=korvane,1024x768 "$build/tests/window_win32/window_showcase.exe" 12 \
  "$(windows_path "$work/Pictures/flowers.bmp")" "$(windows_path "$work/Pictures/photo.jpg")" \
  >/dev/null 2>&1 &
showcase=$!
# The window, its banner and both conversions take a few seconds under wine.
sleep 9
import -window root -crop 536x416+330+205 +repage docs/window-windows.png
wait "$showcase" || true
echo "wrote docs/window-windows.png"
