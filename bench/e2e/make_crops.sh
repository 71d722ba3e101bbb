#!/usr/bin/env bash
# Makes COUNT crops of WIDTH x HEIGHT pixels of a photograph, as truecolor
# PNGs (c001.png ...) and JPEGs (c001.jpg ...) in the folder given, for the
# benchmark across sizes. The crops sit on an even grid over the whole
# photograph, so a batch holds the photograph's different parts (bark,
# feathers, the blurred background) rather than one texture many times.
# The photograph is decoded once per format; existing crops are kept.
# Needs ImageMagick's convert, taken from $CONVERT when set.
#   CONVERT=/usr/bin/convert bench/e2e/make_crops.sh PHOTO.png WIDTH HEIGHT COUNT DIR
set -euo pipefail
photo=$1 width=$2 height=$3 count=$4 dir=$5
convert=${CONVERT:-convert}
mkdir -p "$dir"
last=$(printf '%s/c%03d' "$dir" "$count")
[ -s "$last.png" ] && [ -s "$last.jpg" ] && exit 0

read -r photo_width photo_height < <("$convert" "$photo" -format '%w %h\n' info:)
if [ "$width" -gt "$photo_width" ] || [ "$height" -gt "$photo_height" ]; then
  echo "make_crops.sh: $photo ($photo_width x $photo_height) is smaller than $width x $height" >&2
  exit 2
fi
# Columns and rows in the photograph's proportions, enough for COUNT cells;
# the first COUNT cells in reading order are used.
geometries=$(awk -v n="$count" -v w="$width" -v h="$height" -v W="$photo_width" -v H="$photo_height" 'BEGIN {
  cols = int(sqrt(n * W / H)); if (cols < 1) cols = 1
  rows = int((n + cols - 1) / cols)
  for (i = 0; i < n; i++) {
    c = i % cols; r = int(i / cols)
    x = cols > 1 ? int(c * (W - w) / (cols - 1)) : int((W - w) / 2)
    y = rows > 1 ? int(r * (H - h) / (rows - 1)) : int((H - h) / 2)
    printf "%dx%d+%d+%d\n", w, h, x, y
  }
}')

# One convert per format: the photograph decoded once, each crop cut from it
# and written, the next one cut from the photograph again.
crop_all() {
  local format=$1 extension=$2
  shift 2
  local args=("$convert" "$photo") i=0 geometry name
  while read -r geometry; do
    i=$((i + 1))
    name=$(printf '%s/c%03d' "$dir" "$i")
    args+=(\( -clone 0 -crop "$geometry" +repage "$@" -write "$format:$name.$extension.part" +delete \))
  done <<<"$geometries"
  args+=(null:)
  "${args[@]}"
  for i in $(seq 1 "$count"); do
    name=$(printf '%s/c%03d' "$dir" "$i")
    mv "$name.$extension.part" "$name.$extension"
  done
}
crop_all PNG24 png -depth 8
crop_all JPEG jpg -sampling-factor 2x2 -quality 92
