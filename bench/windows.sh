#!/usr/bin/env bash
# The Windows build's figures under Wine: the size of arraydemo.exe, start-up to the first
# painted frame and peak working set against a bare Qt window, and the interval timer's lateness.
# Wine is not Windows: these figures are for spotting regressions. Usage: windows.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: windows.sh WINDOWS_BUILD_DIR}
runs=${RUNS:-10}

work=$(mktemp -d)
# shellcheck source=../scripts/wine.sh
. "$root/scripts/wine.sh"
trap 'stop_wine; rm -rf "$work"' EXIT
start_wine "$work" >/dev/null

# Alternated starts, so that both see the same machine; the first of each warms Wine's caches.
for n in $(seq 0 "$runs"); do
    for probe in startup_arraydemo startup_baseline; do
        line=$(wine "$build/$probe.exe" 2>/dev/null | tr -d '\r' | grep '^frame-since-start' || true)
        [ "$n" -gt 0 ] && [ -n "$line" ] && echo "$probe ${line#frame-since-start }" >>"$work/startup"
    done
done
timer=$(wine "$build/bench_timer.exe" 10 1000 2>/dev/null | tr -d '\r')
size=$(stat -c %s "$build/arraydemo.exe")

median() { # probe field
    awk -v p="$1" -v f="$2" '$1 == p { print $f }' "$work/startup" | sort -n |
        awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
read -r _ ticks interval late_median late_worst _ <<<"$timer"
printf '%-36s %s\n' "measure (Wine $(wine --version 2>/dev/null), $runs runs)" "arraydemo.exe"
printf '%-36s %.1f MiB (%d bytes), goal <= 16 MiB\n' "size, stripped" "$(echo "$size / 1048576" | bc -l)" "$size"
printf '%-36s %.1f ms (baseline %.1f ms)\n' "start-up to first frame, median" "$(median startup_arraydemo 2)" "$(median startup_baseline 2)"
printf '%-36s %.1f MiB (baseline %.1f MiB)\n' "peak working set at first frame" \
    "$(echo "$(median startup_arraydemo 3) / 1024" | bc -l)" "$(echo "$(median startup_baseline 3) / 1024" | bc -l)"
printf '%-36s median %.3f ms, worst %.3f ms over %d ticks of %d ms\n' "timer tick after a fresh interval" \
    "$late_median" "$late_worst" "$ticks" "$interval"
