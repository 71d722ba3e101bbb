#!/usr/bin/env bash
# Holds the Debian package to Debian's checks, then installs it into a
# clean, minimal Debian 12 and runs it there, as a user of a fresh system
# would:
#   scripts/check-linux-package.sh [PACKAGE.deb]
# (default: the package scripts/package-linux.sh makes, built first when it
# is missing). First scripts/lint-linux-package.sh: lintian and appstreamcli
# must find no error and no warning. As root: it then makes the system with debootstrap into
# build/linux/debian12 from the archive this machine's apt uses, installs the
# package there with `apt-get install ./korvane_….deb` (which fetches its
# dependencies, Qt 6 among them), then checks inside it that
#   - korvane-cli --version runs and names the package's version;
#   - korvane-cli converts an image to the same bytes as the build it was
#     packed from;
#   - every library both programs link was installed (ldd finds them all);
#   - the window starts (on Qt's offscreen platform) and stays up;
#   - the desktop entry passes desktop-file-validate, and the icon, the
#     copyright file, the manual pages, the AppStream file and the bash
#     completion are where the desktop, Debian, man and bash look for them;
#   - man shows both manual pages, and bash completes korvane-cli's options.
# It downloads a whole minimal system and Qt's dependencies (about 2 to 3
# minutes here), so it is not part of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

fail() { echo "check-linux-package.sh: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "making a Debian system and entering it needs root"

scripts/setup.sh package package-lint package-check
if [ $# -gt 0 ]; then
  deb=$(realpath "$1")
else
  [ -n "$(ls build/linux/korvane_*.deb 2>/dev/null)" ] || scripts/package-linux.sh
  deb=$(ls -t build/linux/korvane_*.deb | head -1)
  deb=$(realpath "$deb")
fi
[ -f "$deb" ] || fail "no package at $deb"
built_cli=build/linux/release/app/cli/korvane-cli
[ -x "$built_cli" ] || fail "no $built_cli to compare with: run scripts/package-linux.sh first"
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
scripts/lint-linux-package.sh "$deb"

# The archive this machine's own apt uses for bookworm: the first URI of the
# deb822 stanza whose suites name it, or of a one-line entry.
mirror=""
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  mirror=$(awk '
    /^[ \t]*$/ { if (uri != "" && bookworm) { print uri; exit } uri = ""; bookworm = 0 }
    /^URIs:/ { uri = $2 }
    /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == "bookworm") bookworm = 1 }
    END { if (uri != "" && bookworm) print uri }' /etc/apt/sources.list.d/debian.sources | head -1)
fi
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list)
fi
[ -n "$mirror" ] || fail "no bookworm archive in this machine's apt sources"

system="$root/build/linux/debian12"
cleanup() {
  if mountpoint -q "$system/proc"; then umount "$system/proc"; fi
  # Never into a mount that is still there.
  rm -rf --one-file-system "$system"
}
trap cleanup EXIT
cleanup

started=$(date +%s)
debootstrap --variant=minbase bookworm "$system" "$mirror" >"$root/build/linux/debootstrap.log" 2>&1 ||
  { tail -20 "$root/build/linux/debootstrap.log" >&2; fail "debootstrap failed (log in build/linux/debootstrap.log)"; }
made=$(date +%s)

mount -t proc proc "$system/proc"
# No service of a dependency may start in the folder.
printf '#!/bin/sh\nexit 101\n' >"$system/usr/sbin/policy-rc.d"
chmod 755 "$system/usr/sbin/policy-rc.d"
inside() { chroot "$system" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
mkdir -p "$system/tmp/package"
cp "$deb" "$system/tmp/package/"
# The archive is a dated snapshot whose Release files are past their
# Valid-Until date; this machine's own apt is set to accept that too.
inside apt-get -q -o Acquire::Check-Valid-Until=false update >/dev/null
inside sh -c "cd /tmp/package && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./$(basename "$deb")" \
  >"$root/build/linux/install.log" 2>&1 ||
  { tail -20 "$root/build/linux/install.log" >&2; fail "apt-get install failed (log in build/linux/install.log)"; }
installed=$(date +%s)
echo "Installed $(basename "$deb"): $(grep -c '^Setting up' "$root/build/linux/install.log") packages set up in all"

# First, so that a missing dependency is named rather than met as a failed start.
for program in korvane korvane-cli; do
  missing=$(inside ldd "/usr/bin/$program" | grep 'not found' || true)
  [ -z "$missing" ] || fail "/usr/bin/$program links libraries no dependency installed: $missing"
done
banner=$(inside korvane-cli --version) || fail "korvane-cli --version failed"
echo "$banner"
grep -q "^Korvane $version " <<<"$banner" || fail "korvane-cli --version does not name version $version"

# The same conversion outside, with the program the package was made from.
mkdir -p "$system/tmp/convert" "$root/build/linux/convert"
cp resources/sample.png "$system/tmp/convert/"
inside korvane-cli --colors 16 --dither floyd-steinberg /tmp/convert/sample.png
rm -f "$root"/build/linux/convert/*
cp resources/sample.png "$root/build/linux/convert/"
"$built_cli" --colors 16 --dither floyd-steinberg \
  "$root/build/linux/convert/sample.png" >/dev/null
cmp "$system/tmp/convert/sample.gif" "$root/build/linux/convert/sample.gif" ||
  fail "the installed korvane-cli wrote other bytes than the build it was packed from"

# The window runs until it is closed: still up after 3 s means it started.
status=0
inside timeout 3 env QT_QPA_PLATFORM=offscreen korvane >"$root/build/linux/window.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$root/build/linux/window.log" >&2; fail "the window ended with $status at start"; }

desktop-file-validate "$system/usr/share/applications/korvane.desktop"
for file in usr/share/icons/hicolor/48x48/apps/korvane.png usr/share/icons/hicolor/scalable/apps/korvane.svg \
            usr/share/doc/korvane/copyright usr/share/doc/korvane/changelog.gz \
            usr/share/man/man1/korvane.1.gz usr/share/man/man1/korvane-cli.1.gz \
            usr/share/metainfo/org.korvane.Korvane.metainfo.xml \
            usr/share/bash-completion/completions/korvane-cli; do
  [ -f "$system/$file" ] || fail "/$file was not installed"
done
# The minimal system has neither man nor bash-completion: the pages are read
# with this machine's man, the completion loaded into a plain bash.
for page in korvane korvane-cli; do
  man -l "$system/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -q "^NAME" ||
    fail "man shows no page from /usr/share/man/man1/$page.1.gz"
done
completed=$(inside bash -c 'source /usr/share/bash-completion/completions/korvane-cli &&
  COMP_WORDS=(korvane-cli --col) COMP_CWORD=1 && _korvane_cli && echo "${COMPREPLY[*]}"')
[ "$completed" = "--colors" ] || fail "bash completed 'korvane-cli --col' to '$completed'"
[ "$(inside dpkg-query -W -f='${Version} ${Architecture}' korvane)" = "$version $arch" ] ||
  fail "dpkg does not list korvane $version $arch as installed"

echo "check-linux-package.sh: $(basename "$deb") installs and runs on a clean Debian 12:" \
     "system made in $((made - started)) s, package and dependencies installed in" \
     "$((installed - made)) s, checks $(( $(date +%s) - installed )) s"
