#!/usr/bin/env bash
# Same bits from two builds: converts the shared PngSuite, bmpsuite and JPEG
# files, a generated photo and any files given after the two programs with
# both korvane-cli programs at every color count (256, 64, 16, 4), dither
# (none, floyd-steinberg, sierra), K-means on and off, to GIF and to PNG,
# and requires byte-identical output files, identical log lines except the
# timing line, identical error lines and identical exit codes. For a change
# that must not change any output: compare the program built before it with
# the one built after. Slow with large extra files; not part of the tests.
#
#   scripts/compare-programs.sh OLD_CLI NEW_CLI [FILE...]
#   RUN="taskset -c 2" scripts/compare-programs.sh ...   each conversion run through $RUN
#   JOBS=4 (the default) settings compared at once
#   KORVANE_TESTDATA_DIR=DIR   the shared test images (default: ../shared/testdata)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
if [ $# -lt 2 ]; then
  echo "usage: scripts/compare-programs.sh OLD_CLI NEW_CLI [FILE...]" >&2
  exit 2
fi
old_cli="$(realpath "$1")"
new_cli="$(realpath "$2")"
shift 2
testdata=${KORVANE_TESTDATA_DIR:-$root/../shared/testdata}
work="$(mktemp -d "${TMPDIR:-/tmp}/korvane-compare-programs-XXXXXX")"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/inputs"
cp "$testdata"/pngsuite/*.png "$testdata"/bmpsuite/g/*.bmp "$testdata"/bmpsuite/q/*.bmp \
   "$testdata"/bmpsuite/b/*.bmp "$testdata"/jpeg/*.jpg "$work/inputs/"
for f in "$@"; do cp "$f" "$work/inputs/"; done
python3 scripts/make_sample.py "$work/inputs/generated-photo.png" >/dev/null
chmod u+w "$work"/inputs/*

settings=()
for colors in 256 64 16 4; do
  for dither in none floyd-steinberg sierra; do
    for kmeans in "" "--no-kmeans"; do
      for format in gif png; do
        settings+=("--colors $colors --dither $dither $kmeans --format $format")
      done
    done
  done
done

# One setting: both programs in folders of their own, then the comparison.
# Prints one line; exits non-zero on a difference.
compare_one() {
  local n=$1 setting=$2 dir="$work/s$1" side cli
  mkdir -p "$dir"
  for side in old new; do
    cp -r "$work/inputs" "$dir/$side"
    [ "$side" = old ] && cli=$old_cli || cli=$new_cli
    # shellcheck disable=SC2086  # the setting and $RUN are lists of words
    (cd "$dir/$side" && set +e; $RUN "$cli" $setting ./* >../$side.out 2>../$side.err;
     echo $? >../$side.code)
  done
  local label="settings $setting" failed=0
  if ! diff -r "$dir/old" "$dir/new" >"$dir/diff.txt"; then
    echo "compare-programs: $label: output files differ:" >&2
    head -20 "$dir/diff.txt" >&2
    failed=1
  fi
  for stream in out err; do
    if ! diff <(sed -E 's/^[0-9]+\.[0-9]{3}s \(MakeHistgram: .*\)$/<timing>/' "$dir/old.$stream") \
              <(sed -E 's/^[0-9]+\.[0-9]{3}s \(MakeHistgram: .*\)$/<timing>/' "$dir/new.$stream") \
              >"$dir/diff.txt"; then
      echo "compare-programs: $label: standard $stream differs (< old, > new):" >&2
      head -20 "$dir/diff.txt" >&2
      failed=1
    fi
  done
  if ! cmp -s "$dir/old.code" "$dir/new.code"; then
    echo "compare-programs: $label: exit code $(cat "$dir/old.code") before," \
         "$(cat "$dir/new.code") after" >&2
    failed=1
  fi
  echo "compare-programs: $label: $(find "$dir/new" -type f | wc -l) files compared"
  rm -rf "$dir"
  return $failed
}
export -f compare_one
export work old_cli new_cli RUN="${RUN:-}"

started=$(date +%s)
inputs=$(find "$work/inputs" -maxdepth 1 -type f | wc -l)
failures=0
for i in "${!settings[@]}"; do printf '%s\0%s\0' "$i" "${settings[$i]}"; done |
  xargs -0 -n 2 -P "${JOBS:-4}" bash -c 'compare_one "$0" "$1"' || failures=1
echo "compare-programs: ${#settings[@]} settings x $inputs inputs in $(( $(date +%s) - started )) s"
if [ "$failures" -ne 0 ]; then
  echo "compare-programs: the two programs differ" >&2
  exit 1
fi
