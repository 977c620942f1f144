#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: its own X display and its own Wine prefix in a
# temporary folder, whose default desktop is a virtual one of 1280 x 1024, so that Wine draws the
# window frames itself as Windows does. Usage: test-windows.sh WINDOWS_BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: test-windows.sh WINDOWS_BUILD_DIR}

work=$(mktemp -d)
XVFB_PID=""
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=xvfb.sh
. "$root/scripts/xvfb.sh"
start_xvfb

export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all LANG=C.UTF-8
# No Mono or Gecko: nothing here needs them, and Wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
echo "Making a Wine prefix in $WINEPREFIX"
wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
wineserver -w

ctest --test-dir "$build" --output-on-failure
