#!/usr/bin/env bash
# Builds Korvane and runs its main job.
#   scripts/run.sh              converts a sample image and prints the log
#   scripts/run.sh FILE...      converts your files (options as korvane-cli --help shows)
#   scripts/run.sh --window     opens the window
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
if [ "${1:-}" = "--window" ]; then scripts/setup.sh build window; else scripts/setup.sh build; fi

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)"

if [ "${1:-}" = "--window" ]; then
  exec build/release/app/window/korvane
fi
if [ $# -gt 0 ]; then
  # Relative names are taken from the caller's directory.
  cd "$OLDPWD"
  exec "$root/build/release/app/cli/korvane-cli" "$@"
fi
sample_dir=$(mktemp -d)
build/release/app/cli/korvane-cli --make-sample "$sample_dir/sample.png" >/dev/null 2>&1 || true
exec build/release/app/cli/korvane-cli "$sample_dir"/sample.png
