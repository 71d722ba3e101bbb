#!/usr/bin/env bash
# Prints the deb-src entries for the Windows build's private source list,
# made from the system's own archive addresses (its archive's host name is
# written nowhere else):
#
#   scripts/apt-source-list.sh [DEB822_FILE [ONE_LINE_FILE]]
#
# defaulting to /etc/apt/sources.list.d/debian.sources and
# /etc/apt/sources.list. Each archive and suite appears once: a system may
# list the same archive in both files, and apt refuses two entries for one
# archive and suite whose signed-by differ. The security suite is left out:
# the point releases carry its fixes, and its pool can lag behind its lists.
set -euo pipefail
deb822=${1:-/etc/apt/sources.list.d/debian.sources}
one_line=${2:-/etc/apt/sources.list}
{
  if [ -f "$deb822" ]; then
    # deb822 stanzas: one entry per URI and suite.
    awk '
      function flush() { if (uris != "" && suites != "") {
          n = split(uris, u, " "); m = split(suites, s, " ")
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
            print "deb-src " (key != "" ? "[signed-by=" key "] " : "") u[i] " " s[j] " main" }
        uris = ""; suites = ""; key = "" }
      /^[ \t]*$/ { flush(); next }
      /^URIs:/ { uris = $0; sub(/^URIs:[ \t]*/, "", uris) }
      /^Suites:/ { suites = $0; sub(/^Suites:[ \t]*/, "", suites) }
      /^Signed-By:/ { key = $0; sub(/^Signed-By:[ \t]*/, "", key) }
      END { flush() }' "$deb822"
  fi
  if [ -f "$one_line" ]; then
    sed -n 's/^[ \t]*deb[ \t]\+\(.*\)$/deb-src \1/p' "$one_line"
  fi
} | awk '
  {
    rest = $0
    sub(/^deb-src[ \t]+/, "", rest)
    # The options in brackets may hold spaces; the URI and suite follow them.
    if (rest ~ /^\[/) sub(/^\[[^]]*\][ \t]*/, "", rest)
    split(rest, field, /[ \t]+/)
    uri = field[1]
    sub(/\/+$/, "", uri)
    suite = field[2]
    if (suite ~ /-security$/ || (uri SUBSEP suite) in seen) next
    seen[uri, suite] = 1
    print
  }'
