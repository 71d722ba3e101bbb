#!/usr/bin/env bash
# Installs the Windows installer that scripts/package-windows.sh made under
# wine, as a user without administrator rights would, checks what it put
# where, runs the installed programs, uninstalls it through its uninstall
# entry and requires that it took away everything it added:
#   - `msiexec /i korvane-<version>-win64.msi /qn` succeeds;
#   - the programs, the read-me and the licence notices are in the user's
#     programs folder (%LOCALAPPDATA%\Programs\Korvane), the same files as in
#     the zip; the Start menu and Send to shortcuts point at korvane.exe;
#   - "Open with": HKCU\Software\Classes\Applications\korvane.exe opens a file
#     with the installed korvane.exe and lists the four types, the Korvane.Image
#     ProgID does the same, each extension's OpenWithProgids names it, and no
#     extension's default program is set;
#   - the uninstall entry names Korvane, its version, its folder and the
#     uninstall command;
#   - the installed korvane-cli.exe converts a file to the same bytes as the
#     built one, and the installed korvane.exe, started with that file on its
#     command line on a virtual display, writes the same file;
#   - `msiexec /x {ProductCode} /qn` (the entry's own command) succeeds and
#     leaves the prefix's files and registry (HKEY_CURRENT_USER whole,
#     HKEY_LOCAL_MACHINE\Software) as they were before the install, but for
#     Windows Installer's own empty bookkeeping folders and keys.
#   scripts/check-windows-msi.sh BUILD_DIR
# Runs programs through scripts/wine-run.sh; start a wineserver first to make
# that quick (scripts/test-windows.sh does).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(realpath "$1")
export WINEPREFIX="${KORVANE_WINEPREFIX:-$root/build/wine-prefix}"

fail() { echo "check-windows-msi.sh: $*" >&2; exit 1; }
wine_() { scripts/wine-run.sh "$@" </dev/null | tr -d '\r'; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
msi=$build/korvane-$version-win64.msi
zipfile=$build/korvane-$version-win64.zip
[ -f "$msi" ] || fail "no installer at $msi"
[ -f "$zipfile" ] || fail "no zip at $zipfile"
product=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p')
[ -n "$product" ] || fail "$msi has no ProductCode"

work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-msi-XXXXXX")
window=""
cleanup() {
  if [ -n "$window" ]; then kill "$window" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
unzip -q "$zipfile" -d "$work/zip"
windows_work=$(wine_ winepath.exe -w "$work")
[ -n "$windows_work" ] || fail "winepath gave no Windows name for $work"
zipped=$work/zip/korvane-$version-win64

local_data=$(wine_ cmd /c echo '%LOCALAPPDATA%')
roaming=$(wine_ cmd /c echo '%APPDATA%')
installdir="$local_data\\Programs\\Korvane"
unix_installdir=$(wine_ winepath.exe -u "$installdir")
unix_roaming=$(wine_ winepath.exe -u "$roaming")
start_menu="$unix_roaming/Microsoft/Windows/Start Menu/Programs"
send_to="$unix_roaming/Microsoft/Windows/SendTo"
# A run stopped midway leaves Korvane installed in the prefix: it is
# uninstalled first, so that the comparison starts from a prefix without it.
for code in $(wine_ uninstaller --list | sed -n 's/^\({[0-9A-Fa-f-]*}\)|||Korvane$/\1/p'); do
  echo "check-windows-msi.sh: uninstalling the Korvane $code an earlier run left"
  wine_ msiexec /x "$code" /qn >/dev/null || fail "msiexec /x $code (left by an earlier run) failed"
done

# Windows puts its own items into Send to (Desktop, Documents, ...); the
# prefix has none, and wine's uninstaller then takes the emptied folder with
# it. One item of the system's stands in for them, and must stay.
mkdir -p "$send_to"
[ -n "$(ls -A "$send_to")" ] || touch "$send_to/Desktop (create shortcut).DeskLink"

# The prefix's files and the registry, in a form that diff compares:
# Windows Installer's own folders and keys (which stay, emptied, after an
# uninstall, as on Windows) are listed only by what they hold.
snapshot() {  # NAME
  (cd "$WINEPREFIX/drive_c" && find . | LC_ALL=C sort) |
    grep -v -x -e './windows/Installer' -e './users/[^/]*/AppData/Roaming/Microsoft/Installer' \
    >"$work/$1.files" || true
  local key name
  for key in HKCU 'HKLM\Software'; do
    name=$(echo "$key" | tr '\\' '_')
    wine_ reg export "$key" "$windows_work\\$1.$name.reg" /y >/dev/null
    [ -s "$work/$1.$name.reg" ] || fail "reg export $key wrote nothing"
    iconv -f UTF-16 -t UTF-8 "$work/$1.$name.reg" | tr -d '\r' |
      grep -v -e '^\[HKEY_CURRENT_USER\\Software\\Microsoft\\Installer[]\\]' \
              -e '^\[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Installer[]\\]' \
      | cat -s >"$work/$1.$name.txt"
  done
}
snapshot before

# --- Install ---
windows_msi=$(wine_ winepath.exe -w "$msi")
wine_ msiexec /i "$windows_msi" /qn >/dev/null || fail "msiexec /i $windows_msi failed"

for file in korvane.exe korvane-cli.exe README.txt licences/zlib.txt licences/libpng.txt \
            licences/libjpeg-turbo.txt licences/libdeflate.txt; do
  [ -f "$unix_installdir/$file" ] || fail "$installdir\\$file was not installed"
  cmp -s "$unix_installdir/$file" "$zipped/$file" || fail "the installed $file is not the zip's"
done
for shortcut in "$start_menu/Korvane.lnk" "$send_to/Korvane.lnk"; do
  [ -f "$shortcut" ] || fail "no shortcut $shortcut"
  # A shell link holds its target's path as text.
  grep -a -q 'Programs\\Korvane\\korvane\.exe' "$shortcut" ||
    fail "$shortcut does not point at $installdir\\korvane.exe"
done

snapshot installed
reg_value() {  # KEY NAME (empty: the default value): its data, from the export
  awk -v key="[$1]" -v name="$2" '
    $0 == key { inside = 1; next }
    /^\[/ { inside = 0 }
    inside {
      wanted = (name == "") ? "@=" : "\"" name "\"="
      if (index($0, wanted) == 1) { print substr($0, length(wanted) + 1); found = 1; exit }
    }
    END { if (!found) exit 1 }' "$work/installed.HKCU.txt"
}
expect_value() {  # KEY NAME EXPECTED (as the export writes it)
  local actual
  actual=$(reg_value "HKEY_CURRENT_USER\\$1" "$2") || fail "no value '${2:-(default)}' in HKCU\\$1"
  [ "$actual" = "$3" ] || fail "HKCU\\$1 '${2:-(default)}' is $actual, not $3"
}
# The export doubles each backslash and escapes quotes.
exported_dir=$(printf '%s' "$installdir" | sed 's/\\/\\\\/g')
command="\"\\\"$exported_dir\\\\korvane.exe\\\" \\\"%1\\\"\""
classes='Software\Classes'
expect_value "$classes\\Applications\\korvane.exe" FriendlyAppName '"Korvane"'
expect_value "$classes\\Applications\\korvane.exe\\shell\\open\\command" "" "$command"
expect_value "$classes\\Korvane.Image\\shell\\open\\command" "" "$command"
for extension in .bmp .jpg .jpeg .png; do
  expect_value "$classes\\Applications\\korvane.exe\\SupportedTypes" "$extension" '""'
  expect_value "$classes\\$extension\\OpenWithProgids" Korvane.Image '""'
  # "Open with" only: the type's default program is not Korvane's to set.
  if reg_value "HKEY_CURRENT_USER\\$classes\\$extension" "" >/dev/null; then
    fail "the installer set the default program of $extension"
  fi
done
# The uninstall entry: per user on Windows, under the machine's key in wine.
entry=""
for key in "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product" \
           "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"; do
  if wine_ reg query "$key" >"$work/entry.txt" 2>/dev/null; then entry=$key; break; fi
done
[ -n "$entry" ] || fail "no uninstall entry for $product"
for pair in "DisplayName=Korvane" "DisplayVersion=$version" "Publisher=Korvane Developers" \
            "InstallLocation=$installdir\\"; do
  grep -q -F -x "    ${pair%%=*}    REG_SZ    ${pair#*=}" "$work/entry.txt" ||
    fail "the uninstall entry $entry lacks ${pair%%=*} = ${pair#*=}"
done
# UninstallString is REG_EXPAND_SZ; reg query prints it as text.
grep -q -i -F "MsiExec.exe /X$product" "$work/entry.txt" ||
  fail "the uninstall entry $entry does not uninstall $product"

# --- The installed programs ---
mkdir "$work/built" "$work/cli" "$work/window"
for folder in built cli window; do cp resources/sample.png "$work/$folder/"; done
wine_ "$build/app/cli/korvane-cli.exe" "$work/built/sample.png" >/dev/null
wine_ "$unix_installdir/korvane-cli.exe" "$work/cli/sample.png" >/dev/null ||
  fail "the installed korvane-cli.exe failed"
cmp "$work/built/sample.gif" "$work/cli/sample.gif" ||
  fail "the installed korvane-cli.exe converted resources/sample.png to other bytes"
# The window converts the files it is started with, then stays open: its
# output named (complete) within a minute means it started and converted.
# msiexec, run without a display, left wine's desktop process (explorer.exe)
# of the prefix on no display for a second or so; a window started meanwhile
# joins that desktop and cannot open. So its end is awaited first.
for _ in $(seq 300); do
  desktop=""
  for pid in $(pgrep -f 'explorer\.exe' || true); do
    if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -q -x -F "WINEPREFIX=$WINEPREFIX"; then
      desktop=$pid
    fi
  done
  [ -n "$desktop" ] || break
  sleep 0.1
done
[ -z "$desktop" ] || fail "wine's desktop process $desktop of the prefix did not end within 30 s"
scripts/wine-window-run.sh "$unix_installdir/korvane.exe" "$windows_work\\window\\sample.png" \
  </dev/null >"$work/window.log" 2>&1 &
window=$!
for _ in $(seq 600); do
  [ -f "$work/window/sample.gif" ] && break
  if ! kill -0 "$window" 2>/dev/null; then
    status=0
    wait "$window" || status=$?
    cat "$work/window.log" >&2
    fail "the installed korvane.exe ended at start with status $status"
  fi
  sleep 0.1
done
[ -f "$work/window/sample.gif" ] || fail "the installed korvane.exe wrote no sample.gif within a minute"
kill -0 "$window" 2>/dev/null || fail "the installed korvane.exe ended after converting"
wine_ taskkill /f /im korvane.exe >/dev/null
wait "$window" || true
window=""
cmp "$work/built/sample.gif" "$work/window/sample.gif" ||
  fail "the installed korvane.exe converted resources/sample.png to other bytes"

# --- Uninstall, with the entry's own command ---
wine_ msiexec /x "$product" /qn >/dev/null || fail "msiexec /x $product failed"
snapshot after
for kind in files HKCU.txt HKLM_Software.txt; do
  if ! diff "$work/before.$kind" "$work/after.$kind" >"$work/left.$kind"; then
    head -40 "$work/left.$kind" >&2
    fail "the uninstall left the prefix's ${kind%.txt} changed (above: < before, > after)"
  fi
done
echo "check-windows-msi.sh: $(basename "$msi") installs per user into $installdir," \
     "registers Open with and Send to, runs, and uninstalls without a trace"
