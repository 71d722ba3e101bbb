#!/usr/bin/env bash
# The Windows build's private source list: each archive and suite once,
# whichever of the system's files name it and however, the security suite
# left out. apt refuses a list that names one archive and suite twice with
# different signed-by options.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/apt-source-list.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect() {  # NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf '%s: expected\n%s\ngot\n%s\n' "$1" "$2" "$3" >&2
    failures=$((failures + 1))
  fi
}

cat >"$work/debian.sources" <<'LIST'
Types: deb
URIs: http://archive.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://archive.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST

# The same archive again in the one-line file, with a trailing slash and
# other components, beside an archive of its own and a comment.
cat >"$work/sources.list" <<'LIST'
deb http://archive.example/debian/ bookworm main contrib
# deb http://commented.example/debian bookworm main
deb [arch=amd64 signed-by=/etc/apt/keyrings/other.gpg] http://other.example/debian bookworm main
deb http://archive.example/debian-security bookworm-security main
LIST

expect "both files" \
"deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://archive.example/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://archive.example/debian bookworm-updates main
deb-src [arch=amd64 signed-by=/etc/apt/keyrings/other.gpg] http://other.example/debian bookworm main" \
  "$("$script" "$work/debian.sources" "$work/sources.list")"

expect "only the one-line file" \
"deb-src http://archive.example/debian/ bookworm main contrib
deb-src [arch=amd64 signed-by=/etc/apt/keyrings/other.gpg] http://other.example/debian bookworm main" \
  "$("$script" "$work/none.sources" "$work/sources.list")"

# An archive listed twice in the one-line file itself.
printf 'deb http://a.example/d bookworm main\ndeb http://a.example/d bookworm main non-free\n' \
  >"$work/twice.list"
expect "twice in one file" "deb-src http://a.example/d bookworm main" \
  "$("$script" "$work/none.sources" "$work/twice.list")"

[ "$failures" -eq 0 ] || exit 1
echo "apt_source_list_test: passed"
