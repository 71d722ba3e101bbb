#!/usr/bin/env bash
# Holds the Debian package to the checks of Debian and of software centres:
#   scripts/lint-linux-package.sh PACKAGE.deb
#   - lintian finds no error and no warning (its informational tags are shown
#     but pass; no tag is overridden);
#   - every AppStream file it installs passes `appstreamcli validate`, and
#     the installed tree passes `appstreamcli validate-tree`, which also
#     requires the desktop entry each names as launchable.
# Both AppStream checks run with --no-net: they would otherwise fetch the
# homepage and the screenshots, and this machine reaches no web site; what
# they check offline (the fields, the screenshot's form, the desktop entry)
# is the part that can break here.
# scripts/check-linux-package.sh runs it first; it takes seconds.
set -euo pipefail

fail() { echo "lint-linux-package.sh: $*" >&2; exit 1; }
[ $# -eq 1 ] || fail "usage: scripts/lint-linux-package.sh PACKAGE.deb"
[ -f "$1" ] || fail "no package at $1"
deb=$(realpath "$1")
cd "$(dirname "$0")/.."
scripts/setup.sh package-lint

# Informational tags (-I) are printed too, for whoever reads the log.
lintian -I --fail-on error,warning "$deb" || fail "lintian reports errors or warnings in $(basename "$deb")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
shopt -s nullglob
metainfo=("$work"/root/usr/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -gt 0 ] || fail "$(basename "$deb") installs no AppStream file in /usr/share/metainfo"
for file in "${metainfo[@]}"; do
  appstreamcli validate --no-net "$file" || fail "appstreamcli validate: /usr/share/metainfo/$(basename "$file")"
done
appstreamcli validate-tree --no-net "$work/root" || fail "appstreamcli validate-tree: $(basename "$deb")"
echo "lint-linux-package.sh: $(basename "$deb") passes lintian and appstreamcli"
