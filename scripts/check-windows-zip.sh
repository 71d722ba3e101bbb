#!/usr/bin/env bash
# Checks the Windows zip that scripts/package-windows.sh made against the
# programs it was made from:
#   - each program in the zip is stripped (no symbol table, no DWARF section),
#     names its symbol file in .gnu_debuglink, and that file in
#     BUILD_DIR/symbols holds the symbols (addr2line finds the entry point's
#     function through it);
#   - each imports only Windows' own DLLs (cmake/check_imports.cmake);
#   - the zip's korvane-cli.exe runs under wine: --version prints what the
#     unstripped program prints, and a conversion writes the same bytes.
#   scripts/check-windows-zip.sh BUILD_DIR
# Runs programs through scripts/wine-run.sh; start a wineserver first to make
# that quick (scripts/test-windows.sh does).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(realpath "$1")
triple=x86_64-w64-mingw32

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zipfile=$build/korvane-$version-win64.zip
[ -f "$zipfile" ] || { echo "check-windows-zip.sh: no zip at $zipfile" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-zip-XXXXXX")
trap 'rm -rf "$work"' EXIT
unzip -q "$zipfile" -d "$work"
unpacked=$work/korvane-$version-win64

fail() { echo "check-windows-zip.sh: $*" >&2; exit 1; }

for pair in window_win32/korvane.exe cli/korvane-cli.exe; do
  program=$(basename "$pair")
  shipped=$unpacked/$program
  built=$build/app/$pair
  symbols=$build/symbols/$program.debug
  [ -f "$shipped" ] || fail "$program is missing from $zipfile"
  [ -f "$symbols" ] || fail "no symbol file $symbols"

  headers=$("$triple-objdump" -h -f "$shipped")
  if grep -q -e ' \.debug_' -e 'HAS_SYMS' <<<"$headers"; then
    fail "$program in the zip still carries its symbols or debug sections"
  fi
  link=$("$triple-objcopy" --dump-section .gnu_debuglink=/dev/stdout "$shipped" | tr '\0' '\n' | head -1)
  [ "$link" = "$program.debug" ] || fail "$program links '$link' instead of $program.debug"
  # The entry point's address, resolved through the symbol file alone.
  entry=$("$triple-objdump" -f "$shipped" | sed -n 's/^start address //p')
  function=$("$triple-addr2line" -f -e "$symbols" "$entry" | head -1)
  [ -n "$function" ] && [ "$function" != "??" ] ||
    fail "$symbols does not name the function at $program's entry point $entry"

  cmake -DOBJDUMP="$triple-objdump" -DPROGRAM="$shipped" -P cmake/check_imports.cmake >/dev/null
  echo "$program: $(stat -c %s "$built") bytes built, $(stat -c %s "$shipped") in the zip;" \
       "entry point $function"
done

shipped_cli=$unpacked/korvane-cli.exe
expected=$(scripts/wine-run.sh "$build/app/cli/korvane-cli.exe" --version | tr -d '\r')
actual=$(scripts/wine-run.sh "$shipped_cli" --version | tr -d '\r')
[ -n "$actual" ] && [ "$actual" = "$expected" ] ||
  fail "the zip's korvane-cli.exe --version printed '$actual', not '$expected'"

mkdir "$work/built" "$work/shipped"
cp resources/sample.png "$work/built/"
cp resources/sample.png "$work/shipped/"
scripts/wine-run.sh "$build/app/cli/korvane-cli.exe" --colors 16 "$work/built/sample.png" >/dev/null
scripts/wine-run.sh "$shipped_cli" --colors 16 "$work/shipped/sample.png" >/dev/null
cmp "$work/built/sample.gif" "$work/shipped/sample.gif" ||
  fail "the zip's korvane-cli.exe converted resources/sample.png to other bytes"
echo "check-windows-zip.sh: $(basename "$zipfile") is stripped, imports only Windows' DLLs and runs"
