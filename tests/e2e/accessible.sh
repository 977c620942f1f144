#!/usr/bin/env bash
# Runs a command beside the program, both on a session bus of their own with the AT-SPI registry
# and the program's accessibility on, as under a screen reader; then ends the program and exits
# with the command's status. The bus's chatter on standard error is left out.
# Usage: accessible.sh PROGRAM COMMAND [ARGUMENT...]
set -u
if [ -z "${ARRAYDEMO_OWN_BUS:-}" ]; then
    exec dbus-run-session -- env ARRAYDEMO_OWN_BUS=1 bash "$0" "$@" \
        2> >(grep -v -E "fd limit|Activating service|Successfully activated|SpiRegistry daemon|XDG_RUNTIME_DIR" >&2)
fi
program=${1:?usage: accessible.sh PROGRAM COMMAND [ARGUMENT...]}
shift
# shellcheck source=../../scripts/await.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/await.sh"

/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
# shellcheck disable=SC2317 # called through await_for
a11y_bus_owned() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}
# The program looks for the bus as it starts: once the launcher owns its name, up to 30 s.
await_for 30 a11y_bus_owned
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
app=$!
"$@"
status=$?
kill "$app" "$launcher" 2>/dev/null
wait "$app" 2>/dev/null
exit "$status"
