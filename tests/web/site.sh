#!/usr/bin/env bash
# Tests the installable site in a real browser on an X display of its own (site.mjs).
# Usage: site.sh chromium|firefox SITE_DIR WINDOW_DATA_DIR WORK_DIR
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/xvfb.sh
. "$root/scripts/xvfb.sh"
# shellcheck source=../e2e/probes.sh
. "$root/tests/e2e/probes.sh"

usage="usage: site.sh chromium|firefox SITE_DIR WINDOW_DATA_DIR WORK_DIR"
browser=${1:?$usage}
site=${2:?$usage}
data=${3:?$usage}
work=${4:?$usage}
XVFB_PID=""
trap 'stop_processes "$XVFB_PID"' EXIT

start_xvfb || exit 1
# Only the machine's own node and the puppeteer-core of web/package-lock.json.
node "$here/site.mjs" "$browser" "$site" "$data" "$work"
