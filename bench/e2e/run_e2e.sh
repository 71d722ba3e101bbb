#!/usr/bin/env bash
# End-to-end speed: whole conversions of a 12-megapixel photo-like image by
# korvane-cli against the tools people already use for the same job.
#   PNG -> 256-color Floyd-Steinberg PNG: korvane-cli vs pngquant 256
#   JPEG -> 256-color GIF, korvane-cli's defaults (Sierra, K-means) vs
#   ImageMagick convert -dither FloydSteinberg -colors 256
# Prints the median time of several runs, the ratio korvane/other (target:
# at most 0.5 each) and the peak memory of each conversion. Installs
# nothing: scripts/setup.sh bench brings the tools.
#   bench/e2e/run_e2e.sh              5 timed runs each, after one warm-up
#   RUNS=9 bench/e2e/run_e2e.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build/e2e
runs=${RUNS:-5}

# The timed program must be ImageMagick itself: a script named convert that
# stands in front of it on the PATH would add its own start-up to every run.
find_convert() {
  local c
  for c in $(type -ap convert) $(type -ap magick); do
    if [ "$(head -c 4 "$(readlink -f "$c")" | od -An -c | tr -d ' ')" = '177ELF' ]; then
      echo "$c"
      return 0
    fi
  done
  return 1
}

missing=()
for tool in cmake pngquant hyperfine; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -x /usr/bin/time ] || missing+=("/usr/bin/time")
convert=$(find_convert) || missing+=("ImageMagick's convert")
if [ ${#missing[@]} -gt 0 ]; then
  echo "run_e2e.sh: missing ${missing[*]}; scripts/setup.sh bench installs them" >&2
  exit 1
fi

echo "Building korvane-cli (release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVANE_SANITIZE=OFF -DKORVANE_FUZZ=OFF \
  -DKORVANE_BUILD_WINDOW=OFF -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target korvane-cli -j"$(nproc)" >/dev/null
cli=$build/app/cli/korvane-cli

inputs=$build/inputs
echo "Making the inputs in $inputs (once; kept for later runs)"
CONVERT=$convert "$here/make_inputs.sh" "$inputs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each run starts in an empty folder holding links to the inputs: korvane-cli
# writes beside its input and never replaces a file, so the output of one run
# must not be there for the next.
run=$work/run
fresh="rm -rf '$run' && mkdir '$run' && ln -s '$inputs/big.png' '$inputs/big.jpg' '$run/'"

# name, then the command line as one string
median_of() {
  local name=$1 command=$2
  hyperfine --style basic --runs "$runs" --warmup 1 --prepare "$fresh" \
    --export-csv "$work/$name.csv" -n "$name" "$command" >"$work/$name.hyperfine" 2>&1 || {
    cat "$work/$name.hyperfine" >&2
    echo "run_e2e.sh: $name failed" >&2
    exit 1
  }
  awk -F, 'NR == 2 { print $4 }' "$work/$name.csv"
}

# Peak resident memory in MB of one more run; its standard output is kept.
peak_mb_of() {
  local name=$1 command=$2
  bash -c "$fresh"
  /usr/bin/time -f %M -o "$work/$name.kb" bash -c "$command" >"$work/$name.out"
  awk '{ printf "%.0f", $1 / 1024 }' "$work/$name.kb"
}

declare -A cmd=(
  [korvane_png]="'$cli' --dither floyd-steinberg --format png '$run/big.png'"
  [pngquant]="pngquant 256 --force --output '$run/out.png' '$run/big.png'"
  [korvane_gif]="'$cli' '$run/big.jpg'"
  [imagemagick]="'$convert' '$run/big.jpg' -dither FloydSteinberg -colors 256 '$run/out.gif'"
)
declare -A median peak
for name in korvane_png pngquant korvane_gif imagemagick; do
  echo "Timing $name: ${cmd[$name]}"
  median[$name]=$(median_of "$name" "${cmd[$name]}")
  peak[$name]=$(peak_mb_of "$name" "${cmd[$name]}")
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" 'BEGIN { print (r <= 0.5 ? "met" : "missed") }'; }
png_ratio=$(ratio "${median[korvane_png]}" "${median[pngquant]}")
gif_ratio=$(ratio "${median[korvane_gif]}" "${median[imagemagick]}")

echo
# Other work on the machine slows every tool; the load says how quiet it was.
echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores, load average" \
  "$(cut -d' ' -f1-3 /proc/loadavg); median of $runs runs after a warm-up"
echo "Tools: $(pngquant --version 2>&1 | head -1 | sed 's/^/pngquant /'); $("$convert" -version | head -1 | sed 's/^Version: //')"
printf '%-34s %-12s %10s %10s\n' "job" "tool" "median s" "peak MB"
printf '%-34s %-12s %10.3f %10s\n' "PNG -> 256-color F-S PNG" "korvane-cli" "${median[korvane_png]}" "${peak[korvane_png]}"
printf '%-34s %-12s %10.3f %10s\n' "" "pngquant" "${median[pngquant]}" "${peak[pngquant]}"
printf '%-34s %-12s %10.3f %10s\n' "JPEG -> 256-color GIF" "korvane-cli" "${median[korvane_gif]}" "${peak[korvane_gif]}"
printf '%-34s %-12s %10.3f %10s\n' "" "convert" "${median[imagemagick]}" "${peak[imagemagick]}"
echo
echo "korvane/pngquant:  $png_ratio (target <= 0.50: $(verdict "$png_ratio"))"
echo "korvane/convert:   $gif_ratio (target <= 0.50: $(verdict "$gif_ratio"))"
echo
echo "korvane-cli's own stage times (from the memory run):"
grep -h -E '^[0-9.]+s \(MakeHistgram' "$work/korvane_png.out" | sed 's/^/  PNG: /' || true
grep -h -E '^[0-9.]+s \(MakeHistgram' "$work/korvane_gif.out" | sed 's/^/  GIF: /' || true
