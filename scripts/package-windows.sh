#!/usr/bin/env bash
# Packs the Windows programs into korvane-<version>-win64.zip: korvane.exe,
# korvane-cli.exe, a short read-me and the licence notices of the libraries
# linked into them (zlib, libpng, libjpeg-turbo, libdeflate); and the same
# files into the installer korvane-<version>-win64.msi, made with wixl from
# resources/korvane.wxs (a per-user install with Start menu, Send to and
# "Open with" entries; see that file).
#   scripts/package-windows.sh BUILD_DIR SOURCES_DIR OUTPUT_DIR
# BUILD_DIR is the cross-build's folder, SOURCES_DIR the folder where the
# libraries' Debian source trees were unpacked. zlib comes prebuilt from
# Debian's libz-mingw-w64-dev, so its notice is that package's copyright file.
#
# The programs go into the zip stripped (about half their size: the symbol
# table and the mingw runtime's DWARF sections). Their symbols stay in
# BUILD_DIR/symbols/<program>.debug, and each stripped program names its file
# in a .gnu_debuglink section, so a debugger or addr2line given that folder
# resolves addresses from a crash in the shipped program. The programs in
# BUILD_DIR/app, which the tests run, stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "$1")
sources=$2
out=$3

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package-windows.sh: no project version in $build" >&2; exit 1; }
name=korvane-$version-win64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/licences"

for file in "$build/app/window_win32/korvane.exe" "$build/app/cli/korvane-cli.exe" \
            /usr/share/doc/libz-mingw-w64-dev/copyright "$sources/libpng1.6/LICENSE" \
            "$sources/libjpeg-turbo/LICENSE.md" "$sources/libjpeg-turbo/README.ijg" \
            "$sources/libdeflate/COPYING"; do
  [ -f "$file" ] || { echo "package-windows.sh: not found: $file" >&2; exit 1; }
done

objcopy=x86_64-w64-mingw32-objcopy
mkdir -p "$build/symbols"
for program in "$build/app/window_win32/korvane.exe" "$build/app/cli/korvane-cli.exe"; do
  symbols=$build/symbols/$(basename "$program").debug
  "$objcopy" --only-keep-debug "$program" "$symbols"
  # The link holds the symbol file's name and checksum, so the file is named
  # by the program's name and added from beside it.
  (cd "$build/symbols" && "$objcopy" --strip-all --add-gnu-debuglink="$(basename "$symbols")" \
     "$program" "$stage/$name/$(basename "$program")")
done
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$stage/$name/licences/zlib.txt"
cp "$sources/libpng1.6/LICENSE" "$stage/$name/licences/libpng.txt"
# libjpeg-turbo's notice names the Independent JPEG Group's, which follows.
cat "$sources/libjpeg-turbo/LICENSE.md" <(printf '\n\n') "$sources/libjpeg-turbo/README.ijg" \
  > "$stage/$name/licences/libjpeg-turbo.txt"
cp "$sources/libdeflate/COPYING" "$stage/$name/licences/libdeflate.txt"
cp resources/windows-readme.txt "$stage/$name/README.txt"

# Windows' own editor wants CR LF line ends in the text files.
for text in "$stage/$name/README.txt" "$stage/$name"/licences/*.txt; do
  sed -i 's/\r$//; s/$/\r/' "$text"
done

mkdir -p "$out"
zipfile=$(realpath "$out")/$name.zip
rm -f "$zipfile"
(cd "$stage" && zip -q -X -r -9 "$zipfile" "$name")
echo "wrote $zipfile"

# wixl takes the sources' names relative to the folder it runs in.
msifile=$(realpath "$out")/$name.msi
rm -f "$msifile"
wxs=$(realpath resources/korvane.wxs)
cp resources/korvane.ico "$stage/"
(cd "$stage" && wixl -a x64 -D Version="$version" -D Stage="$name" -D Icon=korvane.ico \
                     -o "$msifile" "$wxs")
echo "wrote $msifile"
