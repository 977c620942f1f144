#!/usr/bin/env bash
# Compares two release folders file by file. Silent about equal files; names each file that is in
# only one of them or differs, and for the latter shows what differs with diffoscope. Exit status
# 0 when both hold the same files with the same bytes, 1 otherwise.
# Usage: compare-release.sh FIRST SECOND
set -uo pipefail
if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
    echo "usage: compare-release.sh FIRST_DIST SECOND_DIST" >&2
    exit 2
fi
first=$1
second=$2
export LC_ALL=C
names() { (cd "$1" && find . -type f -printf '%P\n' | sort); }
status=0
# Lines of diffoscope's report shown for each file (ARRAYDEMO_REPORT_LINES).
lines=${ARRAYDEMO_REPORT_LINES:-300}
report=$(mktemp)
trap 'rm -f "$report"' EXIT
while read -r name; do
    echo "release: only in $first: $name"
    status=1
done < <(comm -23 <(names "$first") <(names "$second"))
while read -r name; do
    echo "release: only in $second: $name"
    status=1
done < <(comm -13 <(names "$first") <(names "$second"))
same=0
while read -r name; do
    if cmp -s "$first/$name" "$second/$name"; then
        same=$((same + 1))
        continue
    fi
    echo "release: $name differs"
    status=1
    # diffoscope exits 1 when it finds a difference, which is known here; only its report counts.
    # A program's report can run to a hexdump of megabytes: its beginning says what differs.
    diffoscope --no-progress --text - "$first/$name" "$second/$name" >"$report" 2>&1
    head -n "$lines" "$report" | sed 's/^/    /'
    total=$(wc -l <"$report")
    if [ "$total" -gt "$lines" ]; then
        echo "    ... $lines of $total lines shown; the whole: diffoscope $first/$name $second/$name"
    fi
done < <(comm -12 <(names "$first") <(names "$second"))
if [ $status -eq 0 ]; then
    echo "release: the same, $same files, byte for byte"
fi
exit $status
