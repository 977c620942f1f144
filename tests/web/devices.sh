#!/usr/bin/env bash
# Tests the page on phones and tablets, in forced colours and where the browser cannot run it
# (devices.mjs), in a real browser on an X display of its own.
# Usage: devices.sh chromium|firefox PAGE SITE_PAGE WORK_DIR
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/xvfb.sh
. "$root/scripts/xvfb.sh"
# shellcheck source=../e2e/probes.sh
. "$root/tests/e2e/probes.sh"

usage="usage: devices.sh chromium|firefox PAGE SITE_PAGE WORK_DIR"
browser=${1:?$usage}
page=${2:?$usage}
site_page=${3:?$usage}
work=${4:?$usage}
XVFB_PID=""
trap 'stop_processes "$XVFB_PID"' EXIT

start_xvfb || exit 1
rm -rf "$work"
# Only the machine's own node and the puppeteer-core of web/package-lock.json.
node "$here/devices.mjs" "$browser" "$page" "$site_page" "$work"
