#!/usr/bin/env bash
# The PNG job's time against its file size for each libdeflate level the PNG
# writer could use: for every level a korvane-cli is built from a copy of
# this checkout with only the writer's level changed, and on each benchmark
# picture the whole job (PNG -> 256-color Floyd-Steinberg PNG) is timed for
# every level and for pngquant 256 in turn, round after round, so that a
# change of the machine's load falls on all of them alike. Every program
# runs held to the same cores (taskset -c $CORES, default 2,3 where this
# process may use them). Prints per picture and level: the median and best
# wall time, the CPU time (user + system, median), the file's bytes and its
# change against the same image data compressed by zlib's level 9 in one
# stream, and the median time as a share of pngquant's. The files of every
# level must hold the same pixels and the same chunks but the image data.
#   bench/e2e/run_levels.sh                 5 rounds, levels 6-12, five pictures
#   ROUNDS=9 LEVELS="7 10" PICTURES="Kleiber generated" bench/e2e/run_levels.sh
#   BUILD_JOBS=4 bench/e2e/run_levels.sh    builds on 4 jobs (default: every core)
# The pictures: the four photographs of Debian's lomiri-wallpapers-20.04
# (Kleiber, Infinite-Sea, Fossa, Painting-Colors) as truecolor PNGs, and the
# generated 12 MP picture of make_inputs.sh. Installs nothing:
# scripts/setup.sh bench brings the tools and the photographs.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
levels_dir=$root/build/levels
inputs=$root/build/e2e/inputs
rounds=${ROUNDS:-5}
levels=${LEVELS:-6 7 8 9 10 11 12}
pictures=${PICTURES:-Kleiber Infinite-Sea Fossa Painting-Colors generated}
backgrounds=${BACKGROUNDS:-/usr/share/backgrounds}
header=app/output/include/png_deflate.h

convert=
for c in $(type -ap convert); do
  if [ "$(head -c 4 "$(readlink -f "$c")" | od -An -c | tr -d ' ')" = '177ELF' ]; then convert=$c; break; fi
done
missing=()
for tool in cmake git pngquant python3 taskset; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -x /usr/bin/time ] || missing+=("/usr/bin/time")
[ -n "$convert" ] || missing+=("ImageMagick's convert")
[ -d "$backgrounds" ] || missing+=("$backgrounds (package lomiri-wallpapers-20.04)")
if [ ${#missing[@]} -gt 0 ]; then
  echo "run_levels.sh: missing ${missing[*]}; scripts/setup.sh bench installs them" >&2
  exit 1
fi

if [ -z "${CORES:-}" ]; then
  CORES=$(taskset -cp $$ | sed 's/.*: //')
  if taskset -c 2,3 true 2>/dev/null && [ "$(taskset -c 2,3 nproc)" = 2 ]; then CORES=2,3; fi
fi
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# The copy holds the checkout's tracked files as they are now; only the
# level differs between the programs built from it.
src=$levels_dir/src
echo "Building korvane-cli for levels $levels in $levels_dir"
mkdir -p "$src"
git -C "$root" ls-files -z | (cd "$root" && tar --null -T - -cf -) | tar -x -C "$src"
grep -q '^constexpr int kPngDeflateLevel = [0-9]*;' "$src/$header" || {
  echo "run_levels.sh: $header no longer sets kPngDeflateLevel as this script expects" >&2
  exit 1
}
cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release -DKORVANE_SANITIZE=OFF -DKORVANE_FUZZ=OFF \
  -DKORVANE_BUILD_WINDOW=OFF -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF >/dev/null
for level in $levels; do
  sed -i "s/^constexpr int kPngDeflateLevel = [0-9]*;/constexpr int kPngDeflateLevel = $level;/" "$src/$header"
  cmake --build "$src/build" --target korvane-cli -j"${BUILD_JOBS:-$(nproc)}" >/dev/null
  cp "$src/build/app/cli/korvane-cli" "$levels_dir/korvane-cli-$level"
done

echo "Making the inputs in $inputs (once; kept for later runs)"
mkdir -p "$inputs"
truecolor_png() {  # JPEG, PNG: the JPEG's pixels as a truecolor PNG
  [ -s "$2" ] && return 0
  "$convert" "$1" -depth 8 "PNG24:$2.part" && mv "$2.part" "$2"
}
declare -A png
for picture in $pictures; do
  case $picture in
    Kleiber) truecolor_png "$backgrounds/Kleiber_by_Lukas_Baubkus.jpg" "$inputs/photo.png"
      png[$picture]=$inputs/photo.png ;;
    Infinite-Sea) file=Infinite-Sea_by_Aury88 ;;
    Fossa) file=Fossa_by_Jasper_Roks ;;
    Painting-Colors) file=Painting-Colors_by__herobrine7gamer ;;
    generated) CONVERT=$convert "$here/make_inputs.sh" "$inputs"
      png[$picture]=$inputs/big.png ;;
    *) echo "run_levels.sh: unknown picture '$picture'" >&2; exit 2 ;;
  esac
  if [ -z "${png[$picture]:-}" ]; then
    truecolor_png "$backgrounds/$file.jpg" "$inputs/$file.png"
    png[$picture]=$inputs/$file.png
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"
times=$work/times
for round in $(seq 1 "$rounds"); do
  echo "Round $round of $rounds"
  for picture in $pictures; do
    for variant in $levels pngquant; do
      rm -rf "$work/run" && mkdir "$work/run" && ln -s "${png[$picture]}" "$work/run/in.png"
      if [ "$variant" = pngquant ]; then
        command=(pngquant 256 --output "$work/run/out.png" "$work/run/in.png")
      else
        command=("$levels_dir/korvane-cli-$variant" --dither floyd-steinberg --format png "$work/run/in.png")
      fi
      /usr/bin/time -f '%e %U %S' -o "$work/time" taskset -c "$CORES" "${command[@]}" >/dev/null
      echo "$picture $variant $(cat "$work/time")" >>"$times"
      [ "$variant" = pngquant ] || mv "$work/run/in[1].png" "$work/out/$picture-$variant.png"
    done
  done
done

python3 "$here/png_sizes.py" "$work/out"/*.png >"$work/sizes"
echo
echo "Machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc --all) processors; every program held" \
  "to cores $CORES; load average before $load_before, after $(cut -d' ' -f1-3 /proc/loadavg)"
echo "PNG -> 256-color Floyd-Steinberg PNG, whole job; $rounds rounds, each program in turn;" \
  "$(pngquant --version 2>&1 | head -1 | sed 's/^/pngquant /')"
python3 - "$times" "$work/sizes" "$pictures" "$levels" <<'EOF'
import statistics, sys
times, sizes, pictures, levels = sys.argv[1], sys.argv[2], sys.argv[3].split(), sys.argv[4].split()
runs = {}
for line in open(times):
    picture, variant, wall, user, system = line.split()
    runs.setdefault((picture, variant), []).append((float(wall), float(user) + float(system)))
files = {}
for line in open(sizes):
    name, size, _, rows, rest, zlib9 = line.split()
    picture, level = name.rsplit("/", 1)[1][:-4].rsplit("-", 1)
    files[(picture, level)] = (int(size), rows, rest, int(zlib9))
failed = False
for picture in pictures:
    pq = [w for w, _ in runs[(picture, "pngquant")]]
    ref = files[(picture, levels[0])]
    print(f"\n{picture}: zlib level 9 {ref[3]:,} bytes; pngquant median {statistics.median(pq):.3f} s,"
          f" best {min(pq):.3f} s, CPU {statistics.median(c for _, c in runs[(picture, 'pngquant')]):.2f} s")
    print(f"{'level':>5} {'median s':>9} {'best s':>7} {'CPU s':>6} {'bytes':>11} {'vs zlib 9':>9}"
          f" {'x pngquant':>10}")
    for level in levels:
        walls = [w for w, _ in runs[(picture, level)]]
        size, rows, rest, zlib9 = files[(picture, level)]
        if (rows, rest) != ref[1:3]:
            print(f"run_levels.sh: {picture}: level {level} wrote other pixels or chunks", file=sys.stderr)
            failed = True
        print(f"{level:>5} {statistics.median(walls):9.3f} {min(walls):7.3f}"
              f" {statistics.median(c for _, c in runs[(picture, level)]):6.2f} {size:11,}"
              f" {100 * (size / zlib9 - 1):+8.2f}% {statistics.median(walls) / statistics.median(pq):10.2f}")
sys.exit(1 if failed else 0)
EOF
