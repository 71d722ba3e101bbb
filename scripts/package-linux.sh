#!/usr/bin/env bash
# Builds the Debian package build/linux/korvane_<version>_<arch>.deb for
# Debian 12: korvane (the window) and korvane-cli, release-built and
# stripped, their manual pages, korvane-cli's bash completion, the desktop
# entry, the AppStream metadata, the icon at each size, the changelog and the
# licence notices.
#   scripts/package-linux.sh
# The programs link Debian 12's own libraries (Qt 6, libpng, libjpeg-turbo, libdeflate,
# zlib), so the package depends on those packages instead of carrying copies;
# dpkg-shlibdeps reads the dependencies from the programs' imports and the
# libraries' symbol files, with the lowest versions the programs need.
#
# The layout is the CMake install rules' (the same `cmake --install` that
# installs into /usr/local), put together with dpkg-deb: what a Debian
# package needs beyond those files (the control file, the changelog and the
# copyright under /usr/share/doc/korvane, the manual pages compressed as
# Debian keeps them) is written here. The maintainer is the one who signs the
# changelog's latest entry (resources/debian/changelog), whose version must be
# the project's.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
umask 022

scripts/setup.sh package

out="$root/build/linux"
build="$out/release"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_WINDOW=ON \
      -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF -DKORVANE_SANITIZE=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)" --target korvane korvane-cli

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package-linux.sh: no project version in $build" >&2; exit 1; }
copyright=$(sed -n 's/.*kLegalCopyright\[\] = "\(.*\)";/\1/p' "$build/app/common/version.h")
[ -n "$copyright" ] || { echo "package-linux.sh: no copyright line in $build" >&2; exit 1; }
changelog=resources/debian/changelog
[ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$version" ] ||
  { echo "package-linux.sh: $changelog has no entry for version $version on top" >&2; exit 1; }
maintainer=$(dpkg-parsechangelog -l "$changelog" -S Maintainer)
metainfo=resources/metainfo/org.korvane.Korvane.metainfo.xml
grep -q "<release version=\"$version\"" "$metainfo" ||
  { echo "package-linux.sh: $metainfo names no release $version" >&2; exit 1; }
arch=$(dpkg --print-architecture)
deb="$out/korvane_${version}_${arch}.deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --strip >/dev/null
for file in usr/bin/korvane usr/bin/korvane-cli usr/share/applications/korvane.desktop \
            usr/share/icons/hicolor/scalable/apps/korvane.svg usr/share/man/man1/korvane.1 \
            usr/share/man/man1/korvane-cli.1 usr/share/metainfo/org.korvane.Korvane.metainfo.xml \
            usr/share/bash-completion/completions/korvane-cli; do
  [ -f "$stage/$file" ] || { echo "package-linux.sh: the install rules left out /$file" >&2; exit 1; }
done
desktop-file-validate "$stage/usr/share/applications/korvane.desktop"
# Debian keeps manual pages compressed (man reads them either way).
gzip -9n "$stage"/usr/share/man/man1/*.1

# dpkg-shlibdeps wants a source tree's debian/control naming the package.
mkdir -p "$work/src/debian"
printf 'Source: korvane\n\nPackage: korvane\nArchitecture: any\n' >"$work/src/debian/control"
depends=$(cd "$work/src" && dpkg-shlibdeps -O -e"$stage/usr/bin/korvane" -e"$stage/usr/bin/korvane-cli" \
          2>"$work/shlibdeps.log" | sed -n 's/^shlibs:Depends=//p') ||
  { cat "$work/shlibdeps.log" >&2; exit 1; }
[ -n "$depends" ] || { echo "package-linux.sh: dpkg-shlibdeps found no dependency" >&2; exit 1; }

# The copyright file: the project's notice, then where the notices of the
# libraries the programs link are: Debian's own copyright files of those
# packages, copied into licences/ once per source package (Qt's three
# libraries share one).
doc="$stage/usr/share/doc/korvane"
mkdir -p "$doc/licences"
{
  echo "Korvane"
  echo "$copyright"
  echo
  echo "The programs link these libraries of Debian, installed as the package's"
  echo "dependencies. Their copyright files, as Debian ships them, are in"
  echo "/usr/share/doc/korvane/licences/ (compressed):"
  echo
} >"$doc/copyright"
for package in $(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/[[:space:]]//g' | sort -u); do
  # One line per installed architecture otherwise (wine brings i386 copies).
  source=$(dpkg-query -W -f='${source:Package}' "$package:$arch")
  notice=/usr/share/doc/$package/copyright
  [ -f "$notice" ] || { echo "package-linux.sh: no copyright file $notice" >&2; exit 1; }
  echo "  $package: licences/$source.copyright.gz" >>"$doc/copyright"
  [ -f "$doc/licences/$source.copyright.gz" ] || gzip -9nc "$notice" >"$doc/licences/$source.copyright.gz"
done

gzip -9nc "$changelog" >"$doc/changelog.gz"

# The window lays its log out for IPA's Gothic and takes another Japanese
# face when it is missing: recommended, not required.
mkdir -p "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<EOF
Package: korvane
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Homepage: https://korvane.org/
Depends: $depends
Recommends: fonts-ipafont-gothic
Section: graphics
Priority: optional
Description: color-reduction converter for BMP, JPEG and PNG images
 Korvane reduces full-color images to 256, 64, 16 or 4 colors, plain or
 with Floyd-Steinberg or Sierra error diffusion, and writes them as indexed
 GIF or PNG files beside their inputs, never over an existing file.
 .
 korvane is the window: drop images onto it, open them with it from the
 file manager, or convert the clipboard's image. korvane-cli does the same
 conversion from the command line.
EOF

# dpkg --verify checks the installed files against these.
(cd "$stage" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z |
   xargs -0 md5sum) >"$stage/DEBIAN/md5sums"

mkdir -p "$out"
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "wrote $deb"
echo "  Depends: $depends"
