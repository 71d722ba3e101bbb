#!/usr/bin/env bash
# scripts/run.sh --window starts the window in the user's home folder, as
# the desktop's menu entry does, whatever folder it is run from: the
# clipboard's image is written to the working folder and must not land in
# the checkout. Run on a copy of the script in a checkout of stand-ins
# (setup, cmake and a window that tells its working folder), so nothing is
# built.
set -euo pipefail
source_root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

checkout="$work/checkout"
mkdir -p "$checkout/scripts" "$checkout/build/release/app/window_qt" "$work/bin" "$work/home" \
         "$work/elsewhere"
cp "$source_root/scripts/run.sh" "$checkout/scripts/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$checkout/scripts/setup.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
printf '#!/bin/sh\npwd >"%s/window-folder"\n' "$work" \
  >"$checkout/build/release/app/window_qt/korvane"
chmod +x "$checkout/scripts/setup.sh" "$work/bin/cmake" \
         "$checkout/build/release/app/window_qt/korvane"

failures=0
for from in "$checkout" "$work/elsewhere"; do
  rm -f "$work/window-folder"
  (cd "$from" && HOME="$work/home" PATH="$work/bin:$PATH" "$checkout/scripts/run.sh" --window \
     2>/dev/null)
  folder=$(cat "$work/window-folder" 2>/dev/null || echo "(the window did not start)")
  if [ "$folder" != "$work/home" ]; then
    echo "run.sh --window from $from: the window started in $folder, not in $work/home" >&2
    failures=$((failures + 1))
  fi
done
exit "$failures"
