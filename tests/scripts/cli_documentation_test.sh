#!/usr/bin/env bash
# korvane-cli's manual page and bash completion against the program itself:
# every option its --help names is documented in the manual page and offered
# by the completion, every option the completion offers is in the manual
# page, and both manual pages render without a warning from groff.
#   tests/scripts/cli_documentation_test.sh KORVANE_CLI CLI_PAGE [WINDOW_PAGE]
# (the pages as the build configured them).
set -euo pipefail
cli=$1
pages=("${@:2}")
completion="$(cd "$(dirname "$0")/../.." && pwd)/resources/bash-completion/korvane-cli"
failures=0
problem() {
  echo "cli_documentation_test.sh: $*" >&2
  failures=$((failures + 1))
}

# The manual page writes an option's dashes as \-.
documented=$(sed 's/\\-/-/g' "${pages[0]}" | grep -o -- '--[a-z][a-z-]*' | sort -u)
# shellcheck source=/dev/null
source "$completion"
offered=$(_korvane_cli_options | grep -- '^--.' | sort -u)
helped=$("$cli" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
[ -n "$helped" ] || problem "$cli --help names no option"

for option in $helped; do
  grep -qx -- "$option" <<<"$documented" || problem "$option (in --help) is not in the manual page ${pages[0]}"
  grep -qx -- "$option" <<<"$offered" || problem "$option (in --help) is not offered by the completion"
done
for option in $offered; do
  grep -qx -- "$option" <<<"$documented" || problem "$option (offered by the completion) is not in the manual page"
done

for page in "${pages[@]}"; do
  grep -q '@[A-Z_]*@' "$page" && problem "$page still holds a variable the build did not fill in"
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || problem "groff warns about $page: $warnings"
done

if [ "$failures" -ne 0 ]; then
  echo "cli_documentation_test.sh: $failures problem(s)" >&2
  exit 1
fi
echo "cli_documentation_test.sh: the manual pages and the completion match korvane-cli --help"
