#!/usr/bin/env bash
# Same bits as before a change: converts the shared PngSuite, bmpsuite and
# JPEG files with a reference korvane-cli (built from an earlier commit) and
# the one under test, over every color count, dither mode, K-means on and
# off and both formats, then larger pictures cut from a photograph (given,
# or the generated sample when none is) with the reduction on one thread and
# on several, and requires byte-identical output files, identical log lines
# except the timing line, identical error lines and identical exit codes.
#
#   scripts/compare-reference.sh REFERENCE_CLI CLI [PHOTO]
# PHOTO: a large photograph (any format ImageMagick's convert reads), from
# which the larger pictures are cut: sizes either side of where the engine
# changes its way of counting colors, and the whole photograph.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
reference_cli="$(realpath "$1")"
cli="$(realpath "$2")"
photo="${3:-}"
testdata="${KORVANE_TESTDATA:-$root/../shared/testdata}"  # a worktree keeps it elsewhere
work="$(mktemp -d "${TMPDIR:-/tmp}/korvane-compare-reference-XXXXXX")"
trap 'rm -rf "$work"' EXIT

normalise() { sed -E 's/^[0-9]+\.[0-9]{3}s \(MakeHistgram: .*\)$/<timing>/' "$1"; }

failures=0
# compare LABEL INPUT_DIR CPUS SETTING...: both programs convert every file
# of the folder, each in its own copy, held to the processors given.
compare() {
  local label=$1 inputs=$2 cpus=$3
  shift 3
  local side
  local -a files=()
  while IFS= read -r -d '' f; do files+=("$(basename "$f")"); done \
    < <(find "$inputs" -maxdepth 1 -type f -print0 | sort -z)
  for side in reference tested; do
    rm -rf "${work:?}/$side"
    cp -r "$inputs" "$work/$side"
  done
  (cd "$work/reference" && set +e; taskset -c "$cpus" "$reference_cli" "$@" "${files[@]}" \
     >../reference.out 2>../reference.err; echo $? >../reference.code)
  (cd "$work/tested" && set +e; taskset -c "$cpus" "$cli" "$@" "${files[@]}" \
     >../tested.out 2>../tested.err; echo $? >../tested.code)
  if ! diff -r "$work/reference" "$work/tested" >"$work/diff.txt"; then
    echo "compare-reference: $label: output files differ:" >&2
    head -20 "$work/diff.txt" >&2
    failures=$((failures + 1))
  fi
  for stream in out err; do
    if ! diff <(normalise "$work/reference.$stream") <(normalise "$work/tested.$stream") \
      >"$work/diff.txt"; then
      echo "compare-reference: $label: standard $stream differs (< reference, > tested):" >&2
      head -20 "$work/diff.txt" >&2
      failures=$((failures + 1))
    fi
  done
  if ! cmp -s "$work/reference.code" "$work/tested.code"; then
    echo "compare-reference: $label: exit code $(cat "$work/reference.code") from the" \
         "reference, $(cat "$work/tested.code") from the program tested" >&2
    failures=$((failures + 1))
  fi
  echo "compare-reference: $label: ${#files[@]} inputs compared"
}

started=$(date +%s)
mkdir -p "$work/small"
cp "$testdata"/pngsuite/*.png "$testdata"/bmpsuite/g/*.bmp "$testdata"/bmpsuite/q/*.bmp \
   "$testdata"/bmpsuite/b/*.bmp "$testdata"/jpeg/*.jpg "$work/small/"
chmod u+w "$work"/small/*
many=0-$(( $(nproc) - 1 ))
for colors in 256 64 16 4; do
  for dither in none floyd-steinberg sierra; do
    for kmeans in "" --no-kmeans; do
      for format in gif png; do
        # shellcheck disable=SC2086  # an empty K-means switch is no word
        compare "--colors $colors --dither $dither${kmeans:+ $kmeans} --format $format" \
          "$work/small" "$many" \
          --colors "$colors" --dither "$dither" $kmeans --format "$format"
      done
    done
  done
done

# Larger pictures: cut from the photograph, or the generated sample.
mkdir -p "$work/large"
if [ -n "$photo" ]; then
  for size in 512x512 724x724 1024x768 1600x1200; do
    convert "$photo" -gravity center -crop "$size+0+0" +repage -depth 8 \
      "PNG24:$work/large/photo-$size.png"
  done
  convert "$photo" -depth 8 "PNG24:$work/large/photo-whole.png"
else
  python3 scripts/make_sample.py "$work/large/generated-photo.png" >/dev/null
fi
for cpus in 2 "$many"; do
  for setting in "--colors 256 --dither floyd-steinberg --format png" \
                 "--colors 64 --dither sierra --no-kmeans" \
                 "--colors 16 --dither none --format png" \
                 "--colors 4 --dither floyd-steinberg --no-kmeans --format png"; do
    # shellcheck disable=SC2086  # the setting is a list of words
    compare "large pictures on processors $cpus, $setting" "$work/large" "$cpus" $setting
  done
done

echo "compare-reference: $(( $(date +%s) - started )) s"
if [ "$failures" -ne 0 ]; then
  echo "compare-reference: $failures difference(s) from the reference program" >&2
  exit 1
fi
