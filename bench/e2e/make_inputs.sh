#!/usr/bin/env bash
# Makes the benchmark's inputs in the folder given: a 12-megapixel
# truecolor PNG (big.png) and a JPEG of the same picture (big.jpg). The
# picture stands in for a photo: a fractal plasma softened by a blur, a
# two-color gradient blended over it, two flat shapes, and Gaussian noise,
# about two million distinct colors. Seeded, so every run makes the same
# pixels. Needs ImageMagick's convert, taken from $CONVERT when set.
#   CONVERT=/usr/bin/convert bench/e2e/make_inputs.sh DIR
set -euo pipefail
dir=$1
convert=${CONVERT:-convert}
width=4032   # a 12-megapixel phone camera's frame
height=3024
mkdir -p "$dir"
if [ ! -s "$dir/big.png" ]; then
  "$convert" -seed 1 -size ${width}x${height} plasma:fractal -blur 0x6 \
    \( -size ${width}x${height} gradient:'#203060-#f0c080' \) -compose overlay -composite \
    -fill '#c04020' -draw 'circle 1200,1000 1200,1600' \
    -fill '#2080c0' -draw 'rectangle 2400,1800 3600,2800' \
    -attenuate 0.15 +noise Gaussian -depth 8 "PNG24:$dir/big.png.part"
  mv "$dir/big.png.part" "$dir/big.png"
fi
if [ ! -s "$dir/big.jpg" ]; then
  "$convert" "$dir/big.png" -sampling-factor 2x2 -quality 92 "JPEG:$dir/big.jpg.part"
  mv "$dir/big.jpg.part" "$dir/big.jpg"
fi
