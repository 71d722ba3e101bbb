#!/usr/bin/env bash
# Builds everything and runs every test: first the format check, then a
# release build and its tests, clang-tidy, the Debian package and its lint,
# then the Windows build under wine (with its installer), then the
# 64-bit ARM build under qemu, then the fuzz targets, then every test again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the engine's
# tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build test

# Layout first: it takes seconds, the rest takes half an hour.
scripts/check-format.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Every build of the run, the cross builds and the fuzz build included, treats
# a compiler warning as an error.
export KORVANE_WERROR=ON

# Every option is given explicitly: a build folder keeps its cached options,
# and the main-job script configures its own folder with the tests off.
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=ON \
      -DKORVANE_BUILD_WINDOW=ON -DKORVANE_BUILD_BENCH=ON -DKORVANE_SANITIZE=OFF -DKORVANE_WERROR=ON
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure --no-tests=error -j"$jobs"

# clang-tidy over the sources that build compiled.
scripts/check-tidy.sh build/test

# The Debian package, held to lintian and AppStream's validator (the check in
# a fresh Debian system, scripts/check-linux-package.sh, downloads a whole
# system and is run by hand).
scripts/package-linux.sh
scripts/lint-linux-package.sh build/linux/korvane_"$(sed -n 's/^project(Korvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"_amd64.deb

# The Windows programs cross-built and tested under wine, and compared bit for
# bit with the Linux korvane-cli just built.
scripts/test-windows.sh build/test/app/cli/korvane-cli

# The 64-bit ARM build and its suites under qemu: the same results on a
# processor without the x87 unit or SSE.
scripts/test-arm64.sh

# Each fuzz target for about 30 seconds from the shared images.
scripts/fuzz.sh

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=ON \
      -DKORVANE_BUILD_TESTS=ON -DKORVANE_BUILD_WINDOW=ON -DKORVANE_BUILD_BENCH=OFF -DKORVANE_WERROR=ON
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure --no-tests=error -j"$jobs"

# The engine is what shares work between threads: its suite again under
# ThreadSanitizer, which stops at the first data race it sees.
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=OFF \
      -DKORVANE_BUILD_TESTS=ON -DKORVANE_BUILD_WINDOW=OFF -DKORVANE_BUILD_BENCH=OFF -DKORVANE_WERROR=ON \
      -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
cmake --build build/tsan -j"$jobs" --target test_engine
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/engine/test_engine --gtest_brief=1
