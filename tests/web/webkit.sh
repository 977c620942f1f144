#!/usr/bin/env bash
# Tests the page in WebKit, WebKitGTK's MiniBrowser under WebKitWebDriver, on an X display of its
# own with a window manager, so that the browser's window has the keyboard (webkit.mjs): first
# the desktop program runs there and its boxes and pixels are read, as web.sh does.
# Usage: webkit.sh path/to/arraydemo.html path/to/desktop/arraydemo
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/xvfb.sh
. "$root/scripts/xvfb.sh"
# shellcheck source=../e2e/probes.sh
. "$root/tests/e2e/probes.sh"

usage="usage: webkit.sh path/to/arraydemo.html path/to/desktop/arraydemo"
page=${1:?$usage}
program=${2:?$usage}
work=$(mktemp -d)
XVFB_PID=""
wm_pid=""
cleanup() {
    stop_processes "$wm_pid" "$XVFB_PID"
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb || exit 1
start_openbox "$work/openbox.log"
wm_pid=$WM_PID
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/runtime}
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
bash "$root/tests/e2e/accessible.sh" "$program" bash "$here/read_desktop.sh" "$work"
if [ ! -s "$work/boxes.json" ] || [ ! -s "$work/client.rgb" ]; then
    echo "FAIL  the desktop window could not be read"
    exit 1
fi

# The browser's own files (its cache, its local storage) stay in this run's folder.
export HOME=$work XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
expected_listing >"$work/listing.txt"
node "$here/webkit.mjs" "$page" "$work/boxes.json" "$work/client.rgb" "$work/listing.txt"
