#!/usr/bin/env bash
# Installs the Debian packages a build needs, and only those that are missing.
#   scripts/setup.sh build   compilers, CMake, Qt 6 and the image libraries
#   scripts/setup.sh test    the above, plus GoogleTest, Google Benchmark and clang for fuzzing
#   scripts/setup.sh window  the above build set, plus Xvfb and a Japanese font for the window
#   scripts/setup.sh bench   the above build set, plus the tools the end-to-end benchmark compares with
#   scripts/setup.sh docs    the above build set, plus what remakes the icon and the screenshots
set -euo pipefail

build_pkgs=(cmake g++ make pkg-config qt6-base-dev libpng-dev libjpeg62-turbo-dev libgif-dev zlib1g-dev
            fonts-ipafont-gothic)
test_pkgs=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev)
window_pkgs=(xvfb xauth x11-apps)
# lomiri-wallpapers-20.04 ships the real 20-megapixel photograph that the
# end-to-end benchmark converts (Kleiber_by_Lukas_Baubkus.jpg, CC BY-SA 3.0).
bench_pkgs=(libbenchmark-dev pngquant imagemagick hyperfine time lomiri-wallpapers-20.04)
docs_pkgs=(librsvg2-bin imagemagick xvfb xdotool)

want=("${build_pkgs[@]}")
for kind in "$@"; do
  case "$kind" in
    build) ;;
    test) want+=("${test_pkgs[@]}") ;;
    window) want+=("${window_pkgs[@]}") ;;
    bench) want+=("${bench_pkgs[@]}") ;;
    docs) want+=("${docs_pkgs[@]}") ;;
    *) echo "setup.sh: unknown set '$kind'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup.sh: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
