#!/usr/bin/env bash
# End-to-end speed across image sizes, from 32 x 32 to the whole 20-megapixel
# photograph (Kleiber_by_Lukas_Baubkus.jpg of Debian's lomiri-wallpapers-20.04,
# CC BY-SA 3.0): for each size a batch of crops of that photograph, converted
# by one process of each program, so a small image's figure includes what a
# program pays per file but not its start-up alone.
#   PNG -> 256-color Floyd-Steinberg PNG: korvane-cli --dither floyd-steinberg
#     --format png against pngquant 256 --ext (pngquant's dither is
#     Floyd-Steinberg by default)
#   JPEG -> 256-color GIF, korvane-cli's defaults (Sierra, K-means) against
#     ImageMagick's mogrify -format gif -dither FloydSteinberg -colors 256
#     (the same operations as convert's, for a batch of files in one process)
# Every timed program runs held to the same cores (taskset -c $CORES, default
# 2,3 where this process may use them, else every core it may use), and
# korvane-cli with --jobs $JOBS (default 1: one file after another) when it
# has that option. For each size it prints the median time per file of each
# program, the CPU time per file, and Korvane's time as a share of the other
# program's, of the medians and of the fastest runs; the machine's load
# before and after.
#   bench/e2e/run_sizes.sh                   3 timed runs per batch, after one warm-up
#   RUNS=5 bench/e2e/run_sizes.sh
#   SIZES="64 256 20mp" bench/e2e/run_sizes.sh   some sizes only (names as printed)
#   CORES=0,1 JOBS=2 bench/e2e/run_sizes.sh
#   BUILD_JOBS=4 bench/e2e/run_sizes.sh       builds korvane-cli on 4 jobs (default: every core)
# Installs nothing: scripts/setup.sh bench brings the tools and the photograph.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build/e2e
runs=${RUNS:-3}
jobs=${JOBS:-1}
photo=${PHOTO:-/usr/share/backgrounds/Kleiber_by_Lukas_Baubkus.jpg}

# Each size: its name, the crop's width and height, and how many files make
# its batch (fewer for the larger sizes, so that every batch takes seconds,
# not minutes). 20mp is the photograph itself.
all_sizes=(
  "32 32 32 100"
  "64 64 64 100"
  "128 128 128 100"
  "256 256 256 100"
  "512 512 512 25"
  "1024 1024 1024 10"
  "2mp 1920 1080 4"
  "20mp full full 1"
)
wanted=${SIZES:-$(printf '%s\n' "${all_sizes[@]}" | cut -d' ' -f1 | tr '\n' ' ')}

# The timed programs must be ImageMagick itself: a script of that name in
# front of it on the PATH would add its own start-up to every run.
find_magick() {
  local tool=$1 c
  for c in $(type -ap "$tool"); do
    if [ "$(head -c 4 "$(readlink -f "$c")" | od -An -c | tr -d ' ')" = '177ELF' ]; then
      echo "$c"
      return 0
    fi
  done
  return 1
}

missing=()
for tool in cmake pngquant hyperfine taskset; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
convert=$(find_magick convert) || missing+=("ImageMagick's convert")
mogrify=$(find_magick mogrify) || missing+=("ImageMagick's mogrify")
[ -s "$photo" ] || missing+=("$photo (package lomiri-wallpapers-20.04)")
if [ ${#missing[@]} -gt 0 ]; then
  echo "run_sizes.sh: missing ${missing[*]}; scripts/setup.sh bench installs them" >&2
  exit 1
fi

# The cores every timed program is held to.
allowed=$(taskset -cp $$ | sed 's/.*: //')
if [ -z "${CORES:-}" ]; then
  CORES=$allowed
  if taskset -c 2,3 true 2>/dev/null && [ "$(taskset -c 2,3 nproc)" = 2 ]; then CORES=2,3; fi
fi
pin="taskset -c $CORES"
cores=$($pin nproc)
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

echo "Building korvane-cli (release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVANE_SANITIZE=OFF -DKORVANE_FUZZ=OFF \
  -DKORVANE_BUILD_WINDOW=OFF -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target korvane-cli -j"${BUILD_JOBS:-$(nproc)}" >/dev/null
cli=$build/app/cli/korvane-cli
cli_options=()
if "$cli" --help 2>&1 | grep -q -- '--jobs'; then
  cli_options=(--jobs "$jobs")
  jobs_note="--jobs $jobs"
else
  jobs_note="no --jobs option: one file after another"
fi

inputs=$build/inputs
sizes_dir=$inputs/sizes
echo "Making the inputs in $sizes_dir (once; kept for later runs)"
mkdir -p "$inputs"
if [ ! -s "$inputs/photo.png" ]; then
  cp "$photo" "$inputs/photo.jpg.part" && mv "$inputs/photo.jpg.part" "$inputs/photo.jpg"
  "$convert" "$inputs/photo.jpg" -depth 8 "PNG24:$inputs/photo.png.part"
  mv "$inputs/photo.png.part" "$inputs/photo.png"
fi
[ -s "$inputs/photo.jpg" ] || cp "$photo" "$inputs/photo.jpg"
declare -A size_width size_height size_count
for entry in "${all_sizes[@]}"; do
  read -r name width height count <<<"$entry"
  case " $wanted " in *" $name "*) ;; *) continue ;; esac
  size_width[$name]=$width size_height[$name]=$height size_count[$name]=$count
  if [ "$width" = full ]; then
    # The photograph as it ships for the JPEG job, its truecolor PNG for the
    # PNG job, as in run_e2e.sh.
    mkdir -p "$sizes_dir/$name"
    ln -sf "$inputs/photo.png" "$sizes_dir/$name/c001.png"
    ln -sf "$inputs/photo.jpg" "$sizes_dir/$name/c001.jpg"
  else
    CONVERT=$convert "$here/make_crops.sh" "$inputs/photo.png" "$width" "$height" "$count" "$sizes_dir/$name"
  fi
done
for name in $wanted; do
  [ -n "${size_count[$name]:-}" ] || { echo "run_sizes.sh: unknown size '$name'" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each run starts in an empty folder holding links to the batch's inputs:
# korvane-cli writes beside its input and never replaces a file, so the
# files of one run must not be there for the next.
run=$work/run

declare -A median best cpu outputs
time_batch() {
  local name=$1 command=$2 fresh=$3
  hyperfine --style basic --runs "$runs" --warmup 1 --prepare "$fresh" \
    --export-csv "$work/$name.csv" -n "$name" "$command" >"$work/$name.hyperfine" 2>&1 || {
    cat "$work/$name.hyperfine" >&2
    echo "run_sizes.sh: $name failed" >&2
    exit 1
  }
  # command,mean,stddev,median,user,system,min,max
  median[$name]=$(awk -F, 'NR == 2 { print $4 }' "$work/$name.csv")
  best[$name]=$(awk -F, 'NR == 2 { print $7 }' "$work/$name.csv")
  cpu[$name]=$(awk -F, 'NR == 2 { print $5 + $6 }' "$work/$name.csv")
  # The last run's folder holds the links and the files written.
  outputs[$name]=$(find "$run" -maxdepth 1 -type f | wc -l)
}

per_file_ms() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.2f", t * 1000 / n }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

summary=$work/summary
printf '%-6s %-11s %5s | %11s %11s %9s %9s %6s %6s | %11s %11s %9s %9s %6s %6s\n' \
  size pixels files "korvane ms" "pngquant ms" "k CPU ms" "pq CPU ms" ratio best \
  "korvane ms" "magick ms" "k CPU ms" "im CPU ms" ratio best >"$summary"
for name in $wanted; do
  count=${size_count[$name]}
  dir=$sizes_dir/$name
  if [ "${size_width[$name]}" = full ]; then
    pixels=$("$convert" "$inputs/photo.png" -format '%wx%h' info:)
  else
    pixels=${size_width[$name]}x${size_height[$name]}
  fi
  fresh_png="rm -rf '$run' && mkdir '$run' && ln -s '$dir'/c*.png '$run/'"
  fresh_jpg="rm -rf '$run' && mkdir '$run' && ln -s '$dir'/c*.jpg '$run/'"
  declare -A cmd=(
    [korvane_png]="$pin '$cli' ${cli_options[*]} --dither floyd-steinberg --format png '$run'/c*.png"
    [pngquant]="$pin pngquant 256 --ext .out.png '$run'/c*.png"
    [korvane_gif]="$pin '$cli' ${cli_options[*]} '$run'/c*.jpg"
    [imagemagick]="$pin '$mogrify' -format gif -dither FloydSteinberg -colors 256 '$run'/c*.jpg"
  )
  for job in korvane_png pngquant korvane_gif imagemagick; do
    case $job in *png | pngquant) fresh=$fresh_png ;; *) fresh=$fresh_jpg ;; esac
    echo "Timing $name ($count files) $job: ${cmd[$job]}"
    time_batch "$name.$job" "${cmd[$job]}" "$fresh"
    if [ "${outputs[$name.$job]}" != "$count" ]; then
      echo "run_sizes.sh: $name $job wrote ${outputs[$name.$job]} files of $count" >&2
      exit 1
    fi
  done
  printf '%-6s %-11s %5d | %11s %11s %9s %9s %6s %6s | %11s %11s %9s %9s %6s %6s\n' \
    "$name" "$pixels" "$count" \
    "$(per_file_ms "${median[$name.korvane_png]}" "$count")" \
    "$(per_file_ms "${median[$name.pngquant]}" "$count")" \
    "$(per_file_ms "${cpu[$name.korvane_png]}" "$count")" \
    "$(per_file_ms "${cpu[$name.pngquant]}" "$count")" \
    "$(ratio "${median[$name.korvane_png]}" "${median[$name.pngquant]}")" \
    "$(ratio "${best[$name.korvane_png]}" "${best[$name.pngquant]}")" \
    "$(per_file_ms "${median[$name.korvane_gif]}" "$count")" \
    "$(per_file_ms "${median[$name.imagemagick]}" "$count")" \
    "$(per_file_ms "${cpu[$name.korvane_gif]}" "$count")" \
    "$(per_file_ms "${cpu[$name.imagemagick]}" "$count")" \
    "$(ratio "${median[$name.korvane_gif]}" "${median[$name.imagemagick]}")" \
    "$(ratio "${best[$name.korvane_gif]}" "${best[$name.imagemagick]}")" >>"$summary"
done

echo
# Other work on the machine slows every program; the load says how quiet it was.
echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc --all) processors;" \
  "every program held to cores $CORES ($cores); load average before $load_before," \
  "after $(cut -d' ' -f1-3 /proc/loadavg)"
echo "korvane-cli: $jobs_note; median of $runs runs after a warm-up, one process per batch"
echo "Tools: $(pngquant --version 2>&1 | head -1 | sed 's/^/pngquant /'); $("$mogrify" -version | head -1 | sed 's/^Version: //')"
echo "Per file: median wall time of the batch / files; CPU = user + system of the batch / files;"
echo "ratio = korvane's median / the other program's, best = the same of the fastest runs (under load the"
echo "fastest run is the one least held up by other work); PNG -> 256-color F-S PNG left, JPEG -> 256-color GIF right"
cat "$summary"
