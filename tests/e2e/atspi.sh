#!/usr/bin/env bash
# Runs the real binary on its own X display and session bus with the AT-SPI registry, and reads
# it with atspi_probe.py. Usage: atspi.sh path/to/arraydemo
set -u
bin=${1:?usage: atspi.sh path/to/arraydemo}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../../scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
XVFB_PID=""
trap '[ -n "$XVFB_PID" ] && kill $XVFB_PID 2>/dev/null; wait 2>/dev/null' EXIT
start_xvfb || exit 1

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
bash "$here/accessible.sh" "$bin" /usr/bin/python3 "$here/atspi_probe.py"
