#!/usr/bin/env bash
# A batch on several cores: 400 small photos (240 x 180 crops of the
# 20-megapixel Kleiber_by_Lukas_Baubkus.jpg of Debian's
# lomiri-wallpapers-20.04, JPEG quality 90) converted by one korvane-cli run
# with the defaults into an output folder, --jobs 2 against --jobs 1, both
# held to the same two cores with taskset (target: --jobs 2 at most 0.6 x
# the time of --jobs 1). The runs alternate, so that a drift in the
# machine's speed touches both; it prints each run's wall and CPU seconds,
# the medians and their ratio, then checks that both wrote the same files,
# byte for byte, and the same log but for the timing lines.
#   bench/e2e/run_batch.sh                     5 runs of each, cores 2,3
#   RUNS=9 CORES=0,1 bench/e2e/run_batch.sh
#   CLI=build/test/app/cli/korvane-cli bench/e2e/run_batch.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build/e2e
runs=${RUNS:-5}
cores=${CORES:-2,3}
photo=${PHOTO:-/usr/share/backgrounds/Kleiber_by_Lukas_Baubkus.jpg}

for tool in convert taskset; do
  command -v "$tool" >/dev/null || { echo "run_batch.sh: missing $tool" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "run_batch.sh: missing /usr/bin/time" >&2; exit 1; }
[ -s "$photo" ] || { echo "run_batch.sh: missing $photo (package lomiri-wallpapers-20.04)" >&2; exit 1; }

cli=${CLI:-}
if [ -z "$cli" ]; then
  echo "Building korvane-cli (release) in $build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVANE_SANITIZE=OFF -DKORVANE_FUZZ=OFF \
    -DKORVANE_BUILD_WINDOW=OFF -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" --target korvane-cli -j4 >/dev/null
  cli=$build/app/cli/korvane-cli
fi

inputs=$build/batch-inputs
if [ "$(ls "$inputs" 2>/dev/null | wc -l)" != 400 ]; then
  echo "Making 400 small photos in $inputs (once; kept for later runs)"
  rm -rf "$inputs" "$inputs.part"
  mkdir -p "$inputs.part"
  convert "$photo" -crop 240x180 +repage -quality 90 "$inputs.part/tile_%03d.jpg"
  # Only whole tiles, the first 400 of them.
  for tile in "$inputs.part"/*.jpg; do
    [ "$(identify -format %wx%h "$tile")" = 240x180 ] || rm "$tile"
  done
  ls "$inputs.part" | sort | tail -n +401 | (cd "$inputs.part" && xargs -r rm)
  mv "$inputs.part" "$inputs"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One run: its wall and CPU seconds on a line.
run() {
  local jobs=$1
  rm -rf "$work/out$jobs"
  /usr/bin/time -f "%e %U %S" -o "$work/time" \
    taskset -c "$cores" "$cli" --jobs "$jobs" --output-dir "$work/out$jobs" "$inputs" >"$work/log$jobs"
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg); cores $cores"
run 1 >/dev/null  # warm-up: the inputs into the page cache
: >"$work/jobs1"
: >"$work/jobs2"
for i in $(seq "$runs"); do
  run 1 | tee -a "$work/jobs1" | sed 's/^/--jobs 1: wall, cpu s: /'
  run 2 | tee -a "$work/jobs2" | sed 's/^/--jobs 2: wall, cpu s: /'
done
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)"
wall1=$(cut -d' ' -f1 "$work/jobs1" | median)
wall2=$(cut -d' ' -f1 "$work/jobs2" | median)
cpu1=$(cut -d' ' -f2 "$work/jobs1" | median)
cpu2=$(cut -d' ' -f2 "$work/jobs2" | median)
echo "Medians: --jobs 1 wall $wall1 s, cpu $cpu1 s; --jobs 2 wall $wall2 s, cpu $cpu2 s"
awk -v a="$wall2" -v b="$wall1" -v c="$cpu2" -v d="$cpu1" \
  'BEGIN { printf "--jobs 2 / --jobs 1: wall %.3f, cpu %.3f\n", a / b, c / d }'

if diff -r "$work/out1" "$work/out2" >/dev/null &&
   diff <(grep -v MakeHistgram "$work/log1" | sed "s#$work/out1#OUT#") \
        <(grep -v MakeHistgram "$work/log2" | sed "s#$work/out2#OUT#") >/dev/null; then
  echo "Same files, byte for byte, and the same log but the timing lines"
else
  echo "run_batch.sh: --jobs 2 wrote other files or another log than --jobs 1" >&2
  exit 1
fi
