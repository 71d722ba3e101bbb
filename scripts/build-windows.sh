#!/usr/bin/env bash
# Builds the Windows programs (korvane.exe, korvane-cli.exe) on Debian 12 by cross-compiling
# with mingw-w64, statically linked: they need no DLL beyond Windows' own.
#
#   scripts/build-windows.sh [cmake --build arguments...]
#
# Installs what it needs with scripts/setup.sh windows when it is missing (as
# root), builds libpng, libjpeg-turbo (with its SIMD code), libdeflate, giflib
# and GoogleTest from Debian 12's own source packages once into
# build/windows-deps (a library added since that folder was made is built on
# its own there), then builds the project into build/windows. The
# programs land in build/windows/app/cli/korvane-cli.exe and
# build/windows/app/window_win32/korvane.exe, and both in
# build/windows/korvane-<version>-win64.zip. Arguments are handed to cmake --build,
# e.g. "--target korvane-cli". KORVANE_WINDOWS_TESTS=OFF leaves the test
# programs out.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
jobs=$(nproc)
triple=x86_64-w64-mingw32
deps="$root/build/windows-deps"
prefix="$deps/prefix"
build="$root/build/windows"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

scripts/setup.sh windows

# --- The libraries, from the same Debian source packages as the Linux build ---

# A private list of source entries built from the system's own archive
# addresses, so that the system's apt configuration stays untouched. The
# arguments are the libraries to fetch, each as its Linux development
# package and source package (libpng-dev:libpng1.6).
fetch_sources() {
  local apt_dir="$deps/apt"
  mkdir -p "$apt_dir/lists/partial" "$deps/src"
  local list="$apt_dir/sources.list"
  scripts/apt-source-list.sh >"$list"
  local apt=(apt-get -q -o Dir::Etc::SourceList="$list" -o Dir::Etc::SourceParts=/dev/null
             -o Dir::State::Lists="$apt_dir/lists" -o APT::Sandbox::User=root)
  "${apt[@]}" update >/dev/null
  # Each library at the version the Linux build uses where the archive still
  # has it, else at the archive's own.
  local dev source name dsc
  for dev in "$@"; do
    name=${dev#*:}
    # One line per installed architecture of the package: the first will do.
    source=$(dpkg-query -W -f='${source:Package}=${source:Version}\n' "${dev%%:*}" 2>/dev/null |
             head -n 1 || true)
    rm -f "$deps/src/$name"_*
    (cd "$deps/src" && { [ -n "$source" ] && "${apt[@]}" source --download-only "$source" ||
                         "${apt[@]}" source --download-only "$name"; })
    for dsc in "$deps/src/$name"_*.dsc; do
      rm -rf "$deps/src/$name"
      dpkg-source --no-check -x "$dsc" "$deps/src/$name" >/dev/null
    done
  done
}

cmake_library() {
  local name=$1
  shift
  cmake -S "$deps/src/$name" -B "$deps/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
  cmake --build "$deps/build/$name" -j"$jobs" >/dev/null
  cmake --install "$deps/build/$name" >/dev/null
}

build_libraries() {
  local zlib_dir=/usr/$triple
  cmake_library libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$zlib_dir/lib/libz.a" -DZLIB_INCLUDE_DIR="$zlib_dir/include"
  cmake_library libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=ON \
    -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
  cmake_library googletest -DBUILD_GMOCK=OFF -DBUILD_SHARED_LIBS=OFF -Dgtest_force_shared_crt=OFF
  # giflib, which only the output tests link (its encoder is their reference),
  # has only a Makefile; its library alone is built with the cross tools.
  make -C "$deps/src/giflib" -j"$jobs" libgif.a CC="$triple-gcc-posix" AR="$triple-ar" \
       CFLAGS="-O2 -std=gnu99 -Wall" >/dev/null
  install -D -m 644 "$deps/src/giflib/libgif.a" "$prefix/lib/libgif.a"
  install -D -m 644 "$deps/src/giflib/gif_lib.h" "$prefix/include/gif_lib.h"
  build_libdeflate
}

# libdeflate, the PNG writer's compressor, has only a Makefile too; for a
# Windows compiler it names its static library libdeflatestatic.lib, which is
# installed under the name the linker looks for.
build_libdeflate() {
  make -C "$deps/src/libdeflate" -j"$jobs" libdeflatestatic.lib CC="$triple-gcc-posix" \
       AR="$triple-ar" >/dev/null
  install -D -m 644 "$deps/src/libdeflate/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
  install -D -m 644 "$deps/src/libdeflate/libdeflate.h" "$prefix/include/libdeflate.h"
}

if [ ! -f "$deps/done" ]; then
  started=$(date +%s)
  rm -rf "$deps"
  fetch_sources libpng-dev:libpng1.6 libjpeg62-turbo-dev:libjpeg-turbo libdeflate-dev:libdeflate \
                libgif-dev:giflib googletest:googletest
  build_libraries
  touch "$deps/done"
  echo "Libraries built in $(( $(date +%s) - started )) s into $prefix"
fi
# Libraries made before libdeflate was added lack it: it alone is fetched and
# built, the others stay.
if [ ! -f "$prefix/lib/libdeflate.a" ]; then
  fetch_sources libdeflate-dev:libdeflate
  build_libdeflate
  echo "libdeflate built into $prefix"
fi

# --- The project ---
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKORVANE_WINDOWS_DEPS="$prefix" \
      -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_WINDOW=OFF -DKORVANE_BUILD_BENCH=ON \
      -DKORVANE_BUILD_TESTS="${KORVANE_WINDOWS_TESTS:-ON}" -DKORVANE_SANITIZE=OFF -DKORVANE_WERROR="${KORVANE_WERROR:-OFF}" \
      -DZLIB_LIBRARY="/usr/$triple/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$triple/include" >/dev/null
cmake --build "$build" -j"$jobs" "$@"

# The package to hand out: both programs, a read-me and the libraries'
# licence notices, as build/windows/korvane-<version>-win64.zip.
if [ -f "$build/app/window_win32/korvane.exe" ] && [ -f "$build/app/cli/korvane-cli.exe" ]; then
  scripts/package-windows.sh "$build" "$deps/src" "$build"
fi
