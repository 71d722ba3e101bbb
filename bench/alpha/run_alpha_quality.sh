#!/usr/bin/env bash
# The reduction with alpha on the made icons and PngSuite's alpha images,
# beside pngquant's result for the same files at 256 colors, held to two
# cores: Sierra against pngquant's default dithering, then no dither on
# either side (--nofs). Prints one line per image (bench_alpha_quality says
# what each figure is).
#   bench/alpha/run_alpha_quality.sh BUILD_DIR [CPUS]
set -euo pipefail
cd "$(dirname "$0")/../.."
bench="$(realpath "$1")/bench/alpha/bench_alpha_quality"
cpus="${2:-2,3}"
testdata="${KORVANE_TESTDATA:-$(pwd)/../shared/testdata}"
work="$(mktemp -d "${TMPDIR:-/tmp}/korvane-alpha-quality-XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$bench" --write-icons "$work"
for f in basn4a08 basn4a16 basn6a08 basn6a16 bgai4a08 bgai4a16 bgan6a08 bgan6a16 \
         tbrn2c08 tbbn2c16 tbgn2c16 tbwn0g16 tbyn3p08 tp1n3p08 tm3n3p02; do
  if [ -f "$testdata/pngsuite/$f.png" ]; then cp "$testdata/pngsuite/$f.png" "$work/"; fi
done
chmod u+w "$work"/*.png
mapfile -t inputs < <(ls "$work"/*.png)
for pass in "sierra:" "none:--nofs"; do
  dither=${pass%%:*} option=${pass#*:}
  for f in "${inputs[@]}"; do
    # shellcheck disable=SC2086  # an empty option is no word
    pngquant --force $option --ext -other.png 256 "$f" || echo "pngquant: $f: status $?" >&2
  done
  echo "== ours --dither $dither against pngquant ${option:-(default dithering)};" \
       "load $(cut -d' ' -f1-3 /proc/loadavg), cores $cpus"
  taskset -c "$cpus" "$bench" --dither "$dither" --other -other.png "${inputs[@]}"
done
