#!/usr/bin/env bash
# Where the Windows program stands under Wine on desktops unlike the prefix's one 1280 x 1024
# virtual desktop: two monitors side by side, and a virtual desktop of 800 x 600, smaller than
# the window.
# The outer frame is centred on the whole desktop and never left of or above its left and top
# edge. Runs in the prefix of scripts/test-windows.sh and gives it back as it found it.
# Usage: desktops.sh arraydemo.exe probe.exe
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"
# shellcheck source=../e2e/probes.sh
. "$here/../e2e/probes.sh"
# shellcheck source=winprobe.sh
. "$here/winprobe.sh"
# shellcheck source=../../scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"

exe=${1:?usage: desktops.sh arraydemo.exe probe.exe}
probe_exe=${2:?usage: desktops.sh arraydemo.exe probe.exe}
: "${WINEPREFIX:?run through make test-windows}"
work=$(mktemp -d)
home_display=$DISPLAY
second_pid=""
app_pid=""

explorer='HKCU\Software\Wine\Explorer'
# Ends every Wine process of the prefix: the desktop's size and the display are read at start.
restart_wine() {
    wineserver -k >/dev/null 2>&1
    wineserver -w
    if [ -n "$app_pid" ]; then
        wait "$app_pid" 2>/dev/null
        app_pid=""
    fi
}
virtual_desktop() { # WIDTHxHEIGHT
    wine reg add "$explorer" /v Desktop /d Default /f >/dev/null 2>&1 &&
        wine reg add "$explorer\\Desktops" /v Default /d "$1" /f >/dev/null 2>&1
}
cleanup() {
    restart_wine
    export DISPLAY=$home_display
    virtual_desktop 1280x1024
    restart_wine
    stop_processes "$second_pid"
    rm -rf "$work"
}
trap cleanup EXIT

# The outer frame's corner that centring on a desktop of that size gives, clamped at its edges.
centred() { # desktop width, height, outer width, height
    local left=$(($1 / 2 - $3 / 2)) top=$(($2 / 2 - $4 / 2))
    echo "$((left < 0 ? 0 : left)) $((top < 0 ? 0 : top))"
}

# --- Two monitors --------------------------------------------------------------------------------
# No virtual desktop: Wine's windows are X windows there, and its monitors come from the X
# server. Wine 8 reads them through RandR 1.4 outputs, of which Xvfb has one: the two RandR
# monitors of a laptop and its projector are one Windows monitor of 2304 x 1024 to it. (Through
# Xinerama, Wine 8 finds both heads but hands programs only the first; docs/windows.md.)
restart_wine
if start_xvfb_at 2304x1024 && laptop_and_projector; then
    second_pid=$XVFB_PID
    wine reg delete "$explorer" /v Desktop /f >/dev/null 2>&1
    restart_wine
    launch_and_probe
    check "two monitors: the window appears" test -s "$work/window.txt"
    if [ "$(value monitors)" != 2 ]; then
        echo "NOTE  Wine shows programs $(value monitors) monitor(s) of the X server's two"
    fi
    check "two monitors: the desktop is their union" equal "$(value desktop)" "0 0 2304 1024"
    read -r ox oy ow oh <<<"$(value outer)"
    check "two monitors: the outer frame centred on the union" equal "${ox:-} ${oy:-}" \
        "$(centred 2304 1024 "${ow:-0}" "${oh:-0}")"
    restart_wine
    stop_processes "$second_pid"
    second_pid=""
else
    check "Xvfb starts with two RandR monitors" false
fi

# --- A desktop smaller than the window -----------------------------------------------------------
export DISPLAY=$home_display
virtual_desktop 800x600
restart_wine
launch_and_probe
check "800 x 600: the window appears" test -s "$work/window.txt"
check "800 x 600: the desktop" equal "$(value desktop)" "0 0 800 600"
read -r ox oy ow oh <<<"$(value outer)"
check "800 x 600: wider than the desktop" test "${ow:-0}" -gt 800
check "800 x 600: the outer frame at the left edge, its height centred" equal "${ox:-} ${oy:-}" \
    "$(centred 800 600 "${ow:-0}" "${oh:-0}")"

summary windows-desktops
