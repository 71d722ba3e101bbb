#!/usr/bin/env bash
# Builds korvane-cli and the test suites for 64-bit ARM Linux
# (scripts/build-arm64.sh) and runs the suites under qemu through ctest: the
# engine, common, intake, output (without the cases that decode through Qt),
# flow, platform, command-line and regression suites.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$(date +%s)
scripts/build-arm64.sh
built=$(date +%s)
ctest --test-dir build/arm64 --output-on-failure --no-tests=error -j"$(nproc)"
echo "test-arm64.sh: build $((built - started)) s, tests under qemu $(( $(date +%s) - built )) s"
