#!/usr/bin/env bash
# The page through the web's own checkers: axe-core in a real browser on an X display of its own
# (axe.mjs), then the Nu HTML Checker over the built pages and the live pages axe.mjs saved, the
# compatibility linters and the page's weight (checkers.mjs).
# Usage: referees.sh chromium|firefox PAGE SITE_PAGE SERVICE_WORKER WORK_DIR
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/xvfb.sh
. "$root/scripts/xvfb.sh"
# shellcheck source=../e2e/probes.sh
. "$root/tests/e2e/probes.sh"

usage="usage: referees.sh chromium|firefox PAGE SITE_PAGE SERVICE_WORKER WORK_DIR"
browser=${1:?$usage}
page=${2:?$usage}
site_page=${3:?$usage}
service_worker=${4:?$usage}
work=${5:?$usage}
XVFB_PID=""
trap 'stop_processes "$XVFB_PID"' EXIT

start_xvfb || exit 1
rm -rf "$work"
mkdir -p "$work"
status=0
node "$here/axe.mjs" "$browser" "$page" "$work" || status=1
node "$here/checkers.mjs" "$page" "$site_page" "$service_worker" "$work"/live-*.html || status=1
exit "$status"
