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
# shellcheck disable=SC2016 # the inner shell expands them
dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    sleep 0.5
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" &
    app=$!
    /usr/bin/python3 "$2/atspi_probe.py"
    status=$?
    kill $app $launcher 2>/dev/null
    wait $app 2>/dev/null
    exit $status
' atspi "$bin" "$here" 2> >(grep -v -E "fd limit|Activating service|Successfully activated|SpiRegistry daemon|XDG_RUNTIME_DIR" >&2)
