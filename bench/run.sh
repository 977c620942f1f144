#!/usr/bin/env bash
# Runs every benchmark on its own X display and prints one table against the goals.
# Usage: bench/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
bench="$build/bench"

# shellcheck source=../scripts/xvfb.sh
. "$(dirname "$0")/../scripts/xvfb.sh"
XVFB_PID=""
trap '[ -n "$XVFB_PID" ] && kill $XVFB_PID 2>/dev/null; wait 2>/dev/null' EXIT
start_xvfb
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

echo "machine: $(nproc) cores, $(awk '/MemTotal/{printf "%.0f GiB", $2/1048576}' /proc/meminfo)," \
    "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo 6)"

startup=$("$bench/bench_startup" arraydemo "$bench/startup_arraydemo" baseline "$bench/startup_baseline" "${RUNS:-20}")
engine=$("$bench/bench_engine")
window=$("$bench/bench_window" 100 10)

awk -v startup="$startup" -v engine="$engine" -v window="$window" '
function verdict(ok) { return ok ? "met" : "MISSED" }
BEGIN {
    split(startup, s, "\n")
    split(s[1], a, " "); split(s[2], b, " ")
    n = split(window, w, "\n")
    for (i = 1; i <= n; i++) { split(w[i], f, " "); line[f[1]] = w[i] }
    split(line["step"], st, " "); split(line["idle"], id, " ")
    split(line["auto"], au, " "); split(line["cadence"], ca, " ")
    split(engine, en, " ")
    ratio = a[2] / b[2]
    printf "%-34s %-48s %-30s %s\n", "measure", "arraydemo", "goal", "verdict"
    printf "%-34s %-48s %-30s %s\n", "start-up to first frame, median", sprintf("%.1f ms (baseline %.1f ms)", a[2], b[2]), "ratio <= 1.10", sprintf("%s (ratio %.3f)", verdict(ratio <= 1.10), ratio)
    printf "%-34s %-48s %-30s %s\n", "peak resident at first frame", sprintf("%.1f MiB (baseline %.1f MiB)", a[4] / 1024, b[4] / 1024), "<= baseline + 5 MiB", sprintf("%s (+%.1f MiB)", verdict(a[4] - b[4] <= 5 * 1024), (a[4] - b[4]) / 1024)
    printf "%-34s %-48s %-30s %s\n", "step latency with the window", sprintf("median %.3f ms, p99 %.3f ms", st[2], st[3]), "p99 <= 1 ms", verdict(st[3] <= 1.0)
    printf "%-34s %-48s %-30s %s\n", "engine alone, per step", sprintf("%.3f us, %.4f allocations", en[2], en[3]), "microseconds, no allocation", verdict(en[2] < 10 && en[3] == 0)
    printf "%-34s %-48s %-30s %s\n", "idle for " id[4] " s", sprintf("%.1f ms CPU, %d wake-ups", id[2], id[3] - 1), "no wake-ups", verdict(id[3] - 1 <= 0)
    printf "%-34s %-48s %-30s %s\n", "automatic run for " au[4] " s", sprintf("%.1f ms CPU = %.3f %% of a core", au[2], au[2] / (au[4] * 10)), "<= 1 % of one core", verdict(au[2] / (au[4] * 10) <= 1)
    printf "%-34s %-48s %-30s %s\n", "cadence of " ca[2] " ticks", sprintf("worst %.3f ms late (tick %d), %.3f ms a tick", ca[3], ca[4], ca[6]), "tick n <= n x 1000 + 5 ms", verdict(ca[3] <= 5 && ca[2] == 37)
}'
