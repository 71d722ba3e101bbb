#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every C++ source the Linux
# build compiles, given that build's folder (default build/test, which must
# have been configured: it holds compile_commands.json). Windows-only sources
# are left out: the Linux compiler cannot parse them. Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/test}"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-tidy.sh: no $build/compile_commands.json (configure that build first)" >&2
  exit 1
fi
command -v clang-tidy >/dev/null || { echo "check-tidy.sh: clang-tidy is not installed" >&2; exit 1; }

# The sources the Linux build compiles: those in its compilation database.
mapfile -t files < <(python3 - "$build/compile_commands.json" "$(pwd)" <<'PY'
import json, os, sys
root = sys.argv[2] + os.sep
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root) and "/build/" not in path[len(root) - 1:] and path not in seen:
        seen.add(path)
        print(path)
PY
)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! printf '%s\n' "${files[@]}" |
     xargs -P"$(nproc)" -n4 clang-tidy -p "$build" --quiet >"$log" 2>&1; then
  grep -E 'warning:|error:' "$log" | sort -u >&2 || cat "$log" >&2
  echo "check-tidy.sh: clang-tidy found the above" >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} files clean"
