#!/usr/bin/env bash
# End-to-end speed: whole conversions by korvane-cli against the tools people
# already use for the same job, on two pictures: a real photograph (the
# 20-megapixel Kleiber_by_Lukas_Baubkus.jpg of Debian's lomiri-wallpapers-20.04,
# CC BY-SA 3.0) and a generated 12-megapixel photo-like picture.
#   PNG -> 256-color Floyd-Steinberg PNG: korvane-cli vs pngquant 256
#     (target: korvane at most 0.25 x pngquant's time)
#   JPEG -> 256-color GIF, korvane-cli's defaults (Sierra, K-means) vs
#     ImageMagick convert -dither FloydSteinberg -colors 256
#     (target: korvane at most 0.20 x convert's time)
# For every job it prints the median and best wall time of several runs,
# the CPU time (user + system, mean of the runs), the floor (that CPU time
# divided by the cores the program can use: the wall time if its work were
# spread evenly over them), the ratio wall/floor, and the peak memory and
# output file size of one more run. Installs nothing: scripts/setup.sh bench brings the tools and
# the photograph.
#   bench/e2e/run_e2e.sh              5 timed runs each, after one warm-up
#   RUNS=9 bench/e2e/run_e2e.sh
#   PICTURES=photo bench/e2e/run_e2e.sh     only the photograph (or: generated)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build/e2e
runs=${RUNS:-5}
pictures=${PICTURES:-photo generated}
photo=${PHOTO:-/usr/share/backgrounds/Kleiber_by_Lukas_Baubkus.jpg}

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
case " $pictures " in *" photo "*) [ -s "$photo" ] || missing+=("$photo (package lomiri-wallpapers-20.04)") ;; esac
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
# The photograph is used as it ships for the JPEG job; the PNG job reads a
# truecolor PNG of the same pixels.
if [ ! -s "$inputs/photo.png" ] && [ -s "$photo" ]; then
  cp "$photo" "$inputs/photo.jpg.part" && mv "$inputs/photo.jpg.part" "$inputs/photo.jpg"
  "$convert" "$inputs/photo.jpg" -depth 8 "PNG24:$inputs/photo.png.part"
  mv "$inputs/photo.png.part" "$inputs/photo.png"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each run starts in an empty folder holding links to the inputs: korvane-cli
# writes beside its input and never replaces a file, so the output of one run
# must not be there for the next.
run=$work/run

# korvane-cli shares its work among one thread per core, at most four; the
# other tools are given every core.
cores=$(nproc)
korvane_cores=$((cores < 4 ? cores : 4))

# Fills median, best, cpu, peak and bytes of the job named, run as the
# command given.
declare -A median best cpu peak bytes
time_job() {
  local name=$1 command=$2 fresh=$3
  hyperfine --style basic --runs "$runs" --warmup 1 --prepare "$fresh" \
    --export-csv "$work/$name.csv" -n "$name" "$command" >"$work/$name.hyperfine" 2>&1 || {
    cat "$work/$name.hyperfine" >&2
    echo "run_e2e.sh: $name failed" >&2
    exit 1
  }
  # command,mean,stddev,median,user,system,min,max
  median[$name]=$(awk -F, 'NR == 2 { print $4 }' "$work/$name.csv")
  best[$name]=$(awk -F, 'NR == 2 { print $7 }' "$work/$name.csv")
  cpu[$name]=$(awk -F, 'NR == 2 { print $5 + $6 }' "$work/$name.csv")
  # Peak resident memory in MB of one more run; its standard output is kept.
  bash -c "$fresh"
  /usr/bin/time -f %M -o "$work/$name.kb" bash -c "$command" >"$work/$name.out"
  peak[$name]=$(awk '{ printf "%.0f", $1 / 1024 }' "$work/$name.kb")
  # The run's folder holds links to the inputs and the one file it wrote.
  bytes[$name]=$(find "$run" -maxdepth 1 -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "met" : "missed") }'; }

row() {
  local job=$1 tool=$2 name=$3 cores_used=$4
  local floor
  floor=$(awk -v c="${cpu[$name]}" -v n="$cores_used" 'BEGIN { printf "%.3f", c / n }')
  printf '%-26s %-12s %8.3f %8.3f %8.3f %5d %8.3f %10s %8s %11s\n' "$job" "$tool" "${median[$name]}" \
    "${best[$name]}" "${cpu[$name]}" "$cores_used" "$floor" "$(ratio "${median[$name]}" "$floor")" \
    "${peak[$name]}" "${bytes[$name]}"
}

summary=$work/summary
for picture in $pictures; do
  case $picture in
    photo) png=$inputs/photo.png jpg=$inputs/photo.jpg ;;
    generated) png=$inputs/big.png jpg=$inputs/big.jpg ;;
    *) echo "run_e2e.sh: unknown picture '$picture' (photo or generated)" >&2; exit 2 ;;
  esac
  fresh="rm -rf '$run' && mkdir '$run' && ln -s '$png' '$run/in.png' && ln -s '$jpg' '$run/in.jpg'"
  declare -A cmd=(
    [korvane_png]="'$cli' --dither floyd-steinberg --format png '$run/in.png'"
    [pngquant]="pngquant 256 --force --output '$run/out.png' '$run/in.png'"
    [korvane_gif]="'$cli' '$run/in.jpg'"
    [imagemagick]="'$convert' '$run/in.jpg' -dither FloydSteinberg -colors 256 '$run/out.gif'"
  )
  for name in korvane_png pngquant korvane_gif imagemagick; do
    echo "Timing $picture $name: ${cmd[$name]}"
    time_job "$picture.$name" "${cmd[$name]}" "$fresh"
  done
  size=$(identify -format '%w x %h' "$png" 2>/dev/null || "$convert" "$png" -format '%w x %h' info:)
  png_ratio=$(ratio "${median[$picture.korvane_png]}" "${median[$picture.pngquant]}")
  gif_ratio=$(ratio "${median[$picture.korvane_gif]}" "${median[$picture.imagemagick]}")
  {
    echo
    echo "Picture: $picture ($(basename "$png") and $(basename "$jpg"), $size)"
    printf '%-26s %-12s %8s %8s %8s %5s %8s %10s %8s %11s\n' "job" "tool" "median s" "best s" \
      "CPU s" "cores" "floor s" "wall/floor" "peak MB" "out bytes"
    row "PNG -> 256-color F-S PNG" "korvane-cli" "$picture.korvane_png" "$korvane_cores"
    row "" "pngquant" "$picture.pngquant" "$cores"
    row "JPEG -> 256-color GIF" "korvane-cli" "$picture.korvane_gif" "$korvane_cores"
    row "" "convert" "$picture.imagemagick" "$cores"
    echo "korvane/pngquant:  $png_ratio (target <= 0.25: $(verdict "$png_ratio" 0.25))"
    echo "korvane/convert:   $gif_ratio (target <= 0.20: $(verdict "$gif_ratio" 0.20))"
    echo "korvane-cli's own stage times (from the memory run):"
    grep -h -E '^[0-9.]+s \(MakeHistgram' "$work/$picture.korvane_png.out" | sed 's/^/  PNG: /' || true
    grep -h -E '^[0-9.]+s \(MakeHistgram' "$work/$picture.korvane_gif.out" | sed 's/^/  GIF: /' || true
  } >>"$summary"
done

echo
# Other work on the machine slows every tool; the load says how quiet it was.
echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $cores cores, load average" \
  "$(cut -d' ' -f1-3 /proc/loadavg); median and best of $runs runs after a warm-up"
echo "Tools: $(pngquant --version 2>&1 | head -1 | sed 's/^/pngquant /'); $("$convert" -version | head -1 | sed 's/^Version: //')"
cat "$summary"
