#!/usr/bin/env bash
# Makes resources/korvane.ico, the Windows programs' icon, from
# resources/korvane.svg: the sizes Windows asks for on screens scaled from
# 100 to 200 %. The .ico is committed; run this again after changing the SVG.
# Needs rsvg-convert and ImageMagick (scripts/setup.sh docs installs both).
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pngs=()
for size in 16 20 24 32 40 48 64 256; do
  rsvg-convert -w "$size" -h "$size" resources/korvane.svg -o "$work/$size.png"
  pngs+=("$work/$size.png")
done
convert "${pngs[@]}" resources/korvane.ico
echo "wrote resources/korvane.ico"
