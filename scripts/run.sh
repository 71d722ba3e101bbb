#!/usr/bin/env bash
# Builds Korvane and runs its main job.
#   scripts/run.sh                    converts a copy of the sample image and prints the log
#   scripts/run.sh [OPTION]... FILE...  converts your files (options as korvane-cli --help shows)
#   scripts/run.sh --window           opens the window, in your home folder
# The build lives in build/release; nothing else in the checkout is written.
# Build messages go to standard error, so standard output carries only the log.
set -euo pipefail
caller_dir=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)

window=OFF
target=korvane-cli
if [ "${1:-}" = "--window" ]; then
  window=ON
  target=korvane
  scripts/setup.sh build window >&2
else
  scripts/setup.sh build >&2
fi

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=OFF \
      -DKORVANE_BUILD_BENCH=OFF -DKORVANE_BUILD_WINDOW="$window" >&2
cmake --build build/release -j"$(nproc)" --target "$target" >&2

if [ "$window" = ON ]; then
  # Started in the home folder, as the desktop's menu entry starts it: the
  # clipboard's image is written to the working folder, and it must not
  # land in the checkout.
  cd "${HOME:-$caller_dir}"
  exec "$root/build/release/app/window_qt/korvane"
fi

cli="$root/build/release/app/cli/korvane-cli"
if [ $# -gt 0 ]; then
  # Relative names are the caller's, not the checkout's.
  cd "$caller_dir"
  exec "$cli" "$@"
fi

# The sample is converted as a copy in a fresh folder: the outputs land
# beside the copy, never in the checkout.
work_dir=$(mktemp -d "${TMPDIR:-/tmp}/korvane-sample.XXXXXX")
cp resources/sample.png "$work_dir/sample.png"
cd "$work_dir"
"$cli" sample.png
"$cli" --format png --colors 16 --dither floyd-steinberg sample.png
echo "The converted files are in $work_dir" >&2
