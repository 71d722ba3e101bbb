#!/usr/bin/env bash
# korvane-cli's bash completion, called as bash calls it (COMP_WORDS and
# COMP_CWORD set, the words split at "=" as bash's default word breaks do)
# in a scratch folder of images, other files and folders.
set -euo pipefail
completion="$(cd "$(dirname "$0")/../.." && pwd)/resources/bash-completion/korvane-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch a.PNG b.jpeg c.Bmp d.jpg "with space.png" ./-dash.png .hidden.png notes.txt old.gif png
mkdir sub "Other Dir"
touch sub/x.bmp sub/y.gif
# shellcheck source=/dev/null
source "$completion"
failures=0

# WORDS...: the command line up to the cursor, the last word the one being
# completed; prints the candidates sorted, one a line. The line as typed
# joins a word "=" to its neighbours, as bash splits "--colors=1"; LINE, when
# set, is the line instead.
candidates() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  if [ -n "${LINE:-}" ]; then
    COMP_LINE=$LINE
  else
    COMP_LINE="$*"
    COMP_LINE=${COMP_LINE// = /=}
    COMP_LINE=${COMP_LINE% =}
    [[ ${!#} == "=" ]] && COMP_LINE+="="
  fi
  COMP_POINT=${#COMP_LINE}
  _korvane_cli
  ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

jobs=$(seq 1 "$(nproc)" | LC_ALL=C sort)
names=$(printf '%s\n' "-dash.png" "Other Dir" a.PNG b.jpeg c.Bmp d.jpg sub "with space.png")
# Each case: a name, the expected candidates (one a line, C-sorted), the words.
check() {
  local name=$1 expected=$2
  shift 2
  local actual
  actual=$(candidates "$@")
  if [ "$actual" != "$expected" ]; then
    printf '%s: expected\n%s\ngot\n%s\n\n' "$name" "$expected" "$actual" >&2
    failures=$((failures + 1))
  fi
}

check "every option" "$(printf '%s\n' -- --colors --dither --format --grayscale --help --jobs \
  --keep-alpha --no-kmeans --output-dir --skip-if-larger --version)" korvane-cli -
check "an option's start" "--colors" korvane-cli --co
check "the options that start alike" "$(printf '%s\n' --skip-if-larger)" korvane-cli --sk
check "colors" "$(printf '%s\n' 16 256 4 64)" korvane-cli --colors ""
check "colors after =" "$(printf '%s\n' 16 256 4 64)" korvane-cli --colors = ""
check "colors after = begun" "16" korvane-cli --colors = 1
check "colors with = unsplit" "--colors=16" korvane-cli --colors=1
check "dither" "$(printf '%s\n' floyd-steinberg none sierra)" korvane-cli --dither ""
check "dither begun" "floyd-steinberg" korvane-cli --grayscale --dither f
check "format" "$(printf '%s\n' gif png)" korvane-cli --format ""
check "jobs up to the processors" "$jobs" korvane-cli --jobs ""
check "output folder: folders only" "$(printf '%s\n' "Other Dir" sub)" korvane-cli --output-dir ""
check "output folder after =" "$(printf '%s\n' "Other Dir")" korvane-cli --output-dir = O
check "names: images of every case and folders" "$names" korvane-cli ""
check "names after a flag" "$names" korvane-cli --no-kmeans ""
check "names after an option's value" "$names" korvane-cli --colors 16 ""
check "names after a file" "$names" korvane-cli a.PNG ""
check "names in a folder" "sub/x.bmp" korvane-cli sub/
check "a hidden image when asked for" ".hidden.png" korvane-cli .h
check "after -- a dash is a name" "-dash.png" korvane-cli -- -
check "after -- an option's name is a name" "" korvane-cli -- --co
check "a flag takes no value" "" korvane-cli --grayscale = ""
LINE="korvane-cli --colors =" check "an = apart from the option is no value of it" "" korvane-cli --colors = ""
LINE="korvane-cli --colors = 1" check "nor the word after it" "" korvane-cli --colors = 1

if [ "$failures" -ne 0 ]; then
  echo "bash_completion_test.sh: $failures case(s) failed" >&2
  exit 1
fi
echo "bash_completion_test.sh: every case passed"
