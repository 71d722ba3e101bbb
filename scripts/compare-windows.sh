#!/usr/bin/env bash
# Same bits on both systems: converts the shared PngSuite, bmpsuite and JPEG
# files and a generated photo with the Linux and the Windows korvane-cli
# (under wine) across a spread of settings, and requires byte-identical
# output files, identical log lines except the timing line, identical error
# lines and identical exit codes.
#
#   scripts/compare-windows.sh LINUX_CLI WINDOWS_CLI_EXE
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
linux_cli="$(realpath "$1")"
windows_cli="$(realpath "$2")"
testdata=${KORVANE_TESTDATA_DIR:-$root/../shared/testdata}
work="$(mktemp -d "${TMPDIR:-/tmp}/korvane-compare-XXXXXX")"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/inputs"
cp "$testdata"/pngsuite/*.png "$testdata"/bmpsuite/g/*.bmp "$testdata"/bmpsuite/q/*.bmp \
   "$testdata"/bmpsuite/b/*.bmp "$testdata"/jpeg/*.jpg "$work/inputs/"
python3 scripts/make_sample.py "$work/inputs/generated-photo.png" >/dev/null
chmod u+w "$work"/inputs/*
inputs=()
while IFS= read -r -d '' f; do inputs+=("$(basename "$f")"); done \
  < <(find "$work/inputs" -maxdepth 1 -type f -print0 | sort -z)

settings=(
  ""
  "--colors 64 --dither floyd-steinberg --format png"
  "--colors 16 --dither none --no-kmeans"
  "--colors 16 --dither sierra --format png"
  "--colors 4 --dither floyd-steinberg --no-kmeans --format png"
  "--grayscale"
  "--grayscale --colors 16 --format png"
  "--keep-alpha"
  "--keep-alpha --colors 16 --dither floyd-steinberg --format png"
  "--keep-alpha --colors 64 --dither none --no-kmeans --format png"
)

# The timing line is the only one whose text may differ; line ends are
# "\r\n" from the Windows program.
normalise() { tr -d '\r' <"$1" | sed -E 's/^[0-9]+\.[0-9]{3}s \(MakeHistgram: .*\)$/<timing>/'; }

failures=0
started=$(date +%s)
for i in "${!settings[@]}"; do
  setting=${settings[$i]}
  for side in linux windows; do
    rm -rf "$work/$side"
    cp -r "$work/inputs" "$work/$side"
  done
  # shellcheck disable=SC2086  # the setting is a list of words
  (cd "$work/linux" && set +e; "$linux_cli" $setting "${inputs[@]}" >../linux.out 2>../linux.err;
   echo $? >../linux.code)
  # shellcheck disable=SC2086
  (cd "$work/windows" && set +e; "$root/scripts/wine-run.sh" "$windows_cli" $setting "${inputs[@]}" \
     >../windows.out 2>../windows.err </dev/null; echo $? >../windows.code)
  label="settings ${setting:-(defaults)}"
  if ! diff -r "$work/linux" "$work/windows" >"$work/diff.txt"; then
    echo "compare-windows: $label: output files differ:" >&2
    head -20 "$work/diff.txt" >&2
    failures=$((failures + 1))
  fi
  for stream in out err; do
    if ! diff <(normalise "$work/linux.$stream") <(normalise "$work/windows.$stream") >"$work/diff.txt"; then
      echo "compare-windows: $label: standard $stream differs (< Linux, > Windows):" >&2
      head -20 "$work/diff.txt" >&2
      failures=$((failures + 1))
    fi
  done
  if ! cmp -s "$work/linux.code" "$work/windows.code"; then
    echo "compare-windows: $label: exit code $(cat "$work/linux.code") on Linux," \
         "$(cat "$work/windows.code") on Windows" >&2
    failures=$((failures + 1))
  fi
  echo "compare-windows: $label: ${#inputs[@]} inputs, outputs and logs compared"
done
echo "compare-windows: $(( $(date +%s) - started )) s"
if [ "$failures" -ne 0 ]; then
  echo "compare-windows: $failures difference(s) between the Linux and the Windows program" >&2
  exit 1
fi
