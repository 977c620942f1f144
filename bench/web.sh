#!/usr/bin/env bash
# The page's weight, time to ready and step cost in headless Chromium (bench/web.mjs), then the
# same in WebKit (bench/webkit.mjs), whose MiniBrowser needs an X display: one of its own here.
# Usage: bench/web.sh path/to/arraydemo.html
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
page=${1:?usage: web.sh path/to/arraydemo.html}
node "$here/web.mjs" "$page" "${RUNS:-20}"
if ! command -v WebKitWebDriver >/dev/null; then
    echo "WebKit: no WebKitWebDriver (make deps-web installs webkit2gtk-driver)"
    exit 0
fi
# shellcheck source=../scripts/xvfb.sh
. "$here/../scripts/xvfb.sh"
XVFB_PID=""
work=$(mktemp -d)
cleanup() {
    [ -z "${WM_PID:-}" ] || kill "$WM_PID" 2>/dev/null || true
    [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb
start_openbox "$work/openbox.log"
HOME=$work node "$here/webkit.mjs" "$page" "${RUNS:-20}"
