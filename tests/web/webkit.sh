#!/usr/bin/env bash
# Tests the page in WebKit, WebKitGTK's MiniBrowser under WebKitWebDriver, on an X display of its
# own with a window manager, so that the browser's window has the keyboard (webkit.mjs).
# Usage: webkit.sh path/to/arraydemo.html
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/xvfb.sh
. "$root/scripts/xvfb.sh"
# shellcheck source=../e2e/probes.sh
. "$root/tests/e2e/probes.sh"

page=${1:?usage: webkit.sh path/to/arraydemo.html}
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
# The browser's own files (its cache, its local storage) stay in this run's folder.
export HOME=$work XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
expected_listing >"$work/listing.txt"
node "$here/webkit.mjs" "$page" "$work/listing.txt"
