#!/usr/bin/env bash
# Builds the Windows programs and their tests (scripts/build-windows.sh) and
# runs them under wine: the test suites through ctest, the import-table
# check, the zip's stripped programs (scripts/check-windows-zip.sh), the
# installer's install, programs and uninstall (scripts/check-windows-msi.sh), and the
# same-bits comparison with the Linux korvane-cli given as the first argument
# (default build/test/app/cli/korvane-cli).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
linux_cli="${1:-build/test/app/cli/korvane-cli}"

started=$(date +%s)
KORVANE_WINDOWS_TESTS=ON scripts/build-windows.sh -j"$(nproc)"
built=$(date +%s)

export WINEPREFIX="${KORVANE_WINEPREFIX:-$root/build/wine-prefix}"
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" LANG=C.UTF-8 LC_ALL=C.UTF-8
# One wineserver for the whole run: without it every program start waits for
# the previous one's helpers, and ctest waits on the pipes they keep open.
# The first start also makes the prefix (some seconds).
# A server left by an interrupted earlier run would make -p fail: end it.
mkdir -p "$WINEPREFIX"
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wineserver -p
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
scripts/wine-run.sh cmd /c exit </dev/null >/dev/null 2>&1 || true

ctest --test-dir build/windows --output-on-failure --no-tests=error
scripts/check-windows-zip.sh build/windows
scripts/check-windows-msi.sh build/windows
tested=$(date +%s)

if [ -x "$linux_cli" ]; then
  scripts/compare-windows.sh "$linux_cli" build/windows/app/cli/korvane-cli.exe
else
  echo "test-windows.sh: no Linux program at $linux_cli to compare with" >&2
  exit 1
fi
echo "test-windows.sh: build $((built - started)) s, wine tests $((tested - built)) s," \
     "comparison $(( $(date +%s) - tested )) s"
