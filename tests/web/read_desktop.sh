#!/usr/bin/env bash
# Reads the running desktop window for the page's tests: every element's box through AT-SPI into
# WORK/boxes.json, and its client area's pixels into WORK/client.rgb. Run beside the program by
# tests/e2e/accessible.sh. Usage: read_desktop.sh WORK
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/probes.sh
. "$here/../e2e/probes.sh"
work=${1:?usage: read_desktop.sh WORK}

/usr/bin/python3 "$here/desktop_boxes.py" >"$work/boxes.json" || exit 1
window=$(xdotool search --onlyvisible --name "^${title}\$" | head -n 1)
read -r client_x client_y < <(xwininfo -id "$window" | origin_of)
shot
