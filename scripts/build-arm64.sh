#!/usr/bin/env bash
# Builds korvane-cli and the test suites that need no display for 64-bit ARM
# Linux on Debian 12, with the aarch64 cross compiler and Debian's own
# :arm64 libraries, into build/arm64. The programs run on this machine
# through qemu (scripts/qemu-aarch64-run.sh), which ctest uses by itself:
#
#   scripts/build-arm64.sh [cmake --build arguments...]
#   ctest --test-dir build/arm64 --output-on-failure
#   scripts/qemu-aarch64-run.sh build/arm64/app/cli/korvane-cli photo.jpg
#
# Installs what it needs with scripts/setup.sh arm64 when it is missing (as
# root). No Qt: the window is left out, and the output tests that read the
# written files back through Qt's decoders with it (their other cases run).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/arm64

scripts/setup.sh arm64

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/aarch64-linux-gnu.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=ON -DKORVANE_BUILD_WINDOW=OFF \
      -DKORVANE_BUILD_BENCH=OFF -DKORVANE_SANITIZE=OFF -DKORVANE_QT_TESTS=OFF \
      -DKORVANE_WERROR="${KORVANE_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)" "$@"
