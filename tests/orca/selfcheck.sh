#!/usr/bin/env bash
# Checks the harness itself: under session.sh, Orca speaks a live region of live.html in each
# browser given (both by default). Usage: selfcheck.sh [WORKDIR] [chromium] [firefox]
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"

work=${1:-${TMPDIR:-/tmp}/arraydemo-orca-selfcheck}
shift $(($# > 0 ? 1 : 0))
browsers=("$@")
[ ${#browsers[@]} -gt 0 ] || browsers=(chromium firefox)

for b in "${browsers[@]}"; do
    check "Orca hears $b" "$here/session.sh" "$work/$b" /usr/bin/python3 "$here/live_check.py" "$b"
done
summary "orca selfcheck"
