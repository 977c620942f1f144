#!/usr/bin/env bash
# Tests the page in a real browser on an X display of its own: first the desktop program runs
# there, and its boxes (through AT-SPI, as a screen reader finds them) and its pixels are read,
# so that the page is compared with the running desktop window; then page.mjs drives the page
# with real key events and reads the real clipboard, or in WebKit webkit.mjs does, through
# WebKitWebDriver.
# Usage: web.sh chromium|firefox|webkit path/to/arraydemo.html path/to/desktop/arraydemo OUTPUT_DIR
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/xvfb.sh
. "$root/scripts/xvfb.sh"
# shellcheck source=../e2e/probes.sh
. "$root/tests/e2e/probes.sh"

usage="usage: web.sh chromium|firefox|webkit PAGE DESKTOP_PROGRAM OUTPUT_DIR"
browser=${1:?$usage}
page=${2:?$usage}
program=${3:?$usage}
output=${4:?$usage}
work=$(mktemp -d)
XVFB_PID=""
wm_pid=""
cleanup() {
    stop_processes "$wm_pid" "$XVFB_PID"
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb || exit 1
# A held key repeats, as on a real keyboard: after 300 ms, 20 times a second.
xset r on
xset r rate 300 20
# The browsers take the keyboard when a window manager activates their windows.
start_openbox "$work/openbox.log"
wm_pid=$WM_PID

# The desktop window: its boxes through AT-SPI and a shot of its client area, taken while it
# runs on this display.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/runtime}
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
bash "$root/tests/e2e/accessible.sh" "$program" bash "$here/read_desktop.sh" "$work"
if [ ! -s "$work/boxes.json" ] || [ ! -s "$work/client.rgb" ]; then
    echo "FAIL  the desktop window could not be read"
    exit 1
fi

expected_listing >"$work/listing.txt"
mkdir -p "$output"
if [ "$browser" = webkit ]; then
    # The browser's own files (its cache, its local storage) stay in this run's folder.
    run_webkit() {
        HOME=$work XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data \
            node "$here/webkit.mjs" "$page" "$work/boxes.json" "$work/client.rgb" \
            "$work/listing.txt" 2>&1 | tee "$work/webkit.log"
        return "${PIPESTATUS[0]}"
    }
    run_webkit && exit 0
    # MiniBrowser itself may go down on a loaded machine, which ends the driver's session: the
    # run is said to have been lost and made once more, and that one counts.
    grep -q 'invalid session id' "$work/webkit.log" || exit 1
    echo "NOTE  the browser went away in the middle of the run (the driver lost its session): once more"
    run_webkit
    exit
fi
# Only the machine's own node and the puppeteer-core of web/package-lock.json.
node "$here/page.mjs" "$browser" "$page" "$work/boxes.json" "$work/client.rgb" "$work/listing.txt" \
    "$output"
