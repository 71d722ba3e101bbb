#!/usr/bin/env bash
# Runs a Windows program that opens windows under wine on a virtual X
# display of its own, started here and ended when the program ends, so the
# window tests need no display of the machine's (CI has none).
#   scripts/wine-window-run.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "wine-window-run.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "wine-window-run.sh: Xvfb gave no display" >&2; exit 1; }
KORVANE_WINE_DISPLAY=":$(head -n 1 "$work/display")" "$root/scripts/wine-run.sh" "$@"
