#!/usr/bin/env bash
# Installs the Debian packages a job needs, and only those that are missing.
#   scripts/setup.sh build    compilers, CMake, Qt 6 and the image libraries
#   scripts/setup.sh test     the build set, plus what the tests, the fuzz targets
#                             and the format check use
#   scripts/setup.sh window   the build set, plus a virtual display for the window
#   scripts/setup.sh bench    the build set, plus the tools the end-to-end benchmark compares with
#   scripts/setup.sh docs     the build set, plus what remakes the icon and the screenshots
#   scripts/setup.sh windows  the Windows cross-build and its tests under wine (no Qt)
#   scripts/setup.sh package  the build set, plus what makes and checks the Debian package
#   scripts/setup.sh package-lint   what holds that package to Debian's and AppStream's checks
#   scripts/setup.sh package-check  what makes a clean Debian 12 to install that package into
#   scripts/setup.sh arm64    the 64-bit ARM cross-build and its tests under qemu (no Qt)
# Sets can be combined: scripts/setup.sh build test.
set -euo pipefail

build_pkgs=(
  cmake make g++           # the build itself
  pkg-config               # Qt 6's CMake files find some of their own dependencies through it
  qt6-base-dev             # the window, and the output tests that read files back through Qt
  libpng-dev               # PNG reading and writing
  libjpeg62-turbo-dev      # JPEG reading
  zlib1g-dev               # PNG reading through libpng; the checksum joining and block search of the PNG writer's slices
  libdeflate-dev           # the PNG writer's deflate: smaller files than zlib's level 9 in the same time
  fonts-ipafont-gothic     # the log's font, which the window's layout and its tests measure
)
test_pkgs=(
  libgtest-dev             # every test suite, the window's too
  libgif-dev               # the output tests: giflib's encoder is the reference the GIF writer must equal
  clang libclang-rt-14-dev # libFuzzer and the sanitizers for scripts/fuzz.sh
  clang-format             # scripts/check-format.sh
  clang-tidy               # scripts/check-tidy.sh
  python3                  # scripts/make_sample.py: the generated photo of the Windows comparison
  groff-base               # the manual pages' test renders them and fails on groff's warnings
)
window_pkgs=(
  xvfb xauth               # xvfb-run: the window on a machine without a desktop
)
bench_pkgs=(
  pngquant imagemagick     # what bench/e2e/run_e2e.sh and run_sizes.sh compare with; ImageMagick also makes their inputs
  hyperfine                # their timings
  time                     # its peak memory figures (/usr/bin/time -v)
  lomiri-wallpapers-20.04  # the real 20-megapixel photograph it converts (Kleiber_by_Lukas_Baubkus.jpg, CC BY-SA 3.0)
)
docs_pkgs=(
  librsvg2-bin             # scripts/make-icon.sh: the SVG icon drawn at each size
  imagemagick              # scripts/make-icon.sh joins the sizes; scripts/screenshot-windows.sh grabs the screen
  xvfb                     # scripts/screenshot-windows.sh: the display it grabs
)
windows_pkgs=(
  cmake make               # the libraries' and the project's builds
  g++-mingw-w64-x86-64-posix  # the cross compiler, of the posix thread model (std::thread)
  nasm                     # libjpeg-turbo's SIMD code
  libz-mingw-w64-dev       # zlib for Windows
  dpkg-dev                 # dpkg-source unpacks the libraries' Debian source packages
  wine wine64              # runs the Windows test programs
  fonts-wine               # the fonts the Windows window needs under wine
  fonts-ipafont-gothic     # what wine shows in place of the log's Japanese face
  zip                      # the package korvane-<version>-win64.zip
  unzip                    # scripts/check-windows-zip.sh unpacks that package to check its programs
  wixl                     # the installer korvane-<version>-win64.msi (msitools' WiX compiler)
  msitools                 # msiinfo: scripts/check-windows-msi.sh reads the installer's product code
  xvfb                     # the display of the Windows window's tests
)
package_pkgs=(
  dpkg-dev                 # dpkg-shlibdeps: the package's dependencies, read from the programs' own imports
  desktop-file-utils       # desktop-file-validate checks the desktop entry the package installs
)
package_lint_pkgs=(
  lintian                  # Debian's own check of the package: control fields, changelog, manual pages, layout
  appstream                # appstreamcli validates the AppStream metadata and finds its desktop entry
)
package_check_pkgs=(
  debootstrap              # a minimal Debian 12 in a folder, to install the package into
)
# The :arm64 packages install beside the machine's own (Debian's multiarch);
# dpkg is told about the architecture first (below).
arm64_pkgs=(
  cmake make pkg-config    # the project's build; the top-level build file asks for pkg-config
  g++-aarch64-linux-gnu    # the cross compiler, with the aarch64 C library it links
  qemu-user                # qemu-aarch64 runs the test programs and korvane-cli on this machine
  libpng-dev:arm64         # PNG reading and writing
  libjpeg62-turbo-dev:arm64  # JPEG reading
  zlib1g-dev:arm64         # the PNG writer's own deflate slices
  libdeflate-dev:arm64     # the PNG writer's deflate
  libgif-dev:arm64         # the output tests: giflib's encoder is the reference the GIF writer must equal
  libgtest-dev:arm64       # the test suites (its static libraries are built per architecture)
)

want=()
arm64=no
linux=no
[ $# -gt 0 ] || set -- build
for kind in "$@"; do
  case "$kind" in
    build) linux=yes ;;
    test) linux=yes; want+=("${test_pkgs[@]}") ;;
    window) linux=yes; want+=("${window_pkgs[@]}") ;;
    bench) linux=yes; want+=("${bench_pkgs[@]}") ;;
    docs) linux=yes; want+=("${docs_pkgs[@]}") ;;
    windows) want+=("${windows_pkgs[@]}") ;;
    package) linux=yes; want+=("${package_pkgs[@]}") ;;
    package-lint) want+=("${package_lint_pkgs[@]}") ;;
    package-check) want+=("${package_check_pkgs[@]}") ;;
    arm64) arm64=yes; want+=("${arm64_pkgs[@]}") ;;
    *) echo "setup.sh: unknown set '$kind'" >&2; exit 2 ;;
  esac
done
[ "$linux" = no ] || want+=("${build_pkgs[@]}")

missing=()
for p in "${want[@]}"; do
  case " ${missing[*]} " in *" $p "*) continue ;; esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup.sh: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  if [ "$arm64" = yes ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
  fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
