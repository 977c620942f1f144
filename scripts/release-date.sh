#!/usr/bin/env bash
# Prints the one date of a release, in seconds since 1970: SOURCE_DATE_EPOCH where it is set, the
# date of the checkout's last commit otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)}
if ! [[ $epoch =~ ^[0-9]+$ ]]; then
    echo "release date: set SOURCE_DATE_EPOCH to the seconds since 1970, or build from a git" \
        "checkout, whose last commit gives the date" >&2
    exit 1
fi
echo "$epoch"
