#!/usr/bin/env bash
# Runs a Windows program under wine with the settings the tests rely on: a
# 64-bit prefix of the project's own (KORVANE_WINEPREFIX, default
# build/wine-prefix), no debug chatter, no download dialogs when the prefix is
# made, and a UTF-8 locale so that file names and arguments arrive intact.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${KORVANE_WINEPREFIX:-$root/build/wine-prefix}"
export WINEARCH=win64
export WINEDEBUG=-all
# No menu entries or file associations on this machine's desktop for the
# shortcuts and types that a program (the installer) registers in the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# Programs run without a display unless one is named for them (the window's
# tests, through wine-window-run.sh).
if [ -n "${KORVANE_WINE_DISPLAY:-}" ]; then
  export DISPLAY="$KORVANE_WINE_DISPLAY"
else
  unset DISPLAY
fi
exec wine "$@"
