#!/usr/bin/env bash
# Runs a command under the screen reader Orca, as a blind user's desktop would: an X display and
# a window manager of its own, a session bus, the AT-SPI bus and registry, and speech-dispatcher
# with the dummy voice, so that nothing sounds and every string Orca speaks lands in its log.
# WORKDIR holds the session's home, its configuration and the logs, and is emptied first; the
# command runs once Orca is listening, with ORCA_LOG naming Orca's log (tests/orca/speech.py
# reads it), and DISPLAY and DBUS_SESSION_BUS_ADDRESS set. Then everything the session started
# ends, and the script exits with the command's status.
# Usage: session.sh WORKDIR COMMAND [ARGUMENT...]
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/await.sh
. "$here/../../scripts/await.sh"

if [ -z "${ORCA_SESSION_INNER:-}" ]; then
    work=${1:?usage: session.sh WORKDIR COMMAND [ARGUMENT...]}
    [ $# -ge 2 ] || {
        echo "usage: session.sh WORKDIR COMMAND [ARGUMENT...]" >&2
        exit 2
    }
    mkdir -p "$work" || exit 2
    work=$(cd "$work" && pwd)
    # Emptied only when it is new or one of ours: a mistyped WORKDIR must not lose a home folder.
    if [ -n "$(ls -A "$work")" ] && [ ! -e "$work/.orca-session" ]; then
        echo "session.sh: $work is not empty and not a folder of an earlier session" >&2
        exit 2
    fi
    find "$work" -mindepth 1 -delete
    touch "$work/.orca-session"
    shift
    # Every process of the session carries this mark in its environment, so that whatever
    # outlives the orderly stop is found and ended: daemons that left their parent, the
    # command's own background programs. This shell does not carry it.
    mark="$$-$(date +%s%N)"
    declare -A told=()
    # Asks each marked process that has not been asked yet to end, saying so; succeeds once none
    # is left. A process may start another as it ends: that one is asked too.
    # shellcheck disable=SC2317 # called through await_for
    marked_all_ended() { # what to say of each process found, if anything
        local pid
        mapfile -t left < <(grep -lzx "ORCA_SESSION_MARK=$mark" /proc/[0-9]*/environ 2>/dev/null |
            sed 's|^/proc/\([0-9]*\)/environ$|\1|')
        for pid in "${left[@]}"; do
            [ -n "${told[$pid]:-}" ] && continue
            told[$pid]=1
            [ -n "$1" ] && echo "session.sh: $1: $pid $(cat "/proc/$pid/comm" 2>/dev/null)" >&2
            kill "$pid" 2>/dev/null
        done
        [ ${#left[@]} -eq 0 ]
    }
    end_marked() { # what to say of each process found, if anything
        local pid
        await_for 5 marked_all_ended "$1" && return 0
        for pid in "${left[@]}"; do
            kill -KILL "$pid" 2>/dev/null
        done
    }
    # The session runs as a job of its own (set -m), so that it keeps the default SIGINT, which
    # bash takes from the background commands of a script, and so that this shell can end it
    # when it is itself interrupted or ended. The bus daemon's chatter goes to a log; the
    # command's standard error stays ours.
    set -m
    env ORCA_SESSION_INNER=1 ORCA_SESSION_MARK="$mark" ORCA_SESSION_WORK="$work" \
        dbus-run-session -- bash "$0" "$@" 0<&0 3>&2 2>"$work/dbus.log" &
    session=$!
    set +m
    # Interrupted, it has the session stop in order first.
    # shellcheck disable=SC2317 # called by the traps
    on_signal() { # exit status
        kill "$(cat "$work/.session-pid" 2>/dev/null)" 2>/dev/null
        wait "$session"
        end_marked ""
        exit "$1"
    }
    trap 'on_signal 130' INT
    trap 'on_signal 143' TERM
    wait "$session"
    status=$?
    trap - INT TERM
    end_marked "ending what outlived the session"
    exit "$status"
fi

exec 2>&3 3>&-
work=$ORCA_SESSION_WORK
echo "$$" >"$work/.session-pid"
# A session.sh that the command runs starts a session of its own.
unset ORCA_SESSION_INNER ORCA_SESSION_WORK
# shellcheck source=../../scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
# shellcheck source=../e2e/probes.sh
. "$here/../e2e/probes.sh"

export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$work/runtime
export GSETTINGS_BACKEND=memory
# The session is X's only: no Wayland compositor or desktop session of the caller's leaks in.
# Every program finds the AT-SPI bus through the session bus: given AT_SPI_BUS_ADDRESS, a Qt 6.4
# program never shows up on it.
unset WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP SESSION_MANAGER AT_SPI_BUS_ADDRESS
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

command_pid="" orca_pid="" speechd_pid="" registry_pid="" launcher_pid="" WM_PID="" XVFB_PID=""
started=$(date +%s%N)
elapsed() { echo "$((($(date +%s%N) - started) / 1000000)) ms"; }

# Ends a process with SIGTERM, and with SIGKILL when it is still there after the given seconds.
stop_within() { # seconds, pid
    [ -n "$2" ] || return 0
    kill "$2" 2>/dev/null
    await_for "$1" gone "$2" || kill -KILL "$2" 2>/dev/null
    wait "$2" 2>/dev/null
}

stop_session() {
    # Orca first, so that it says goodbye while the speech server and the buses still answer.
    stop_within 10 "$orca_pid"
    stop_processes "$speechd_pid" "$registry_pid" "$launcher_pid" "$WM_PID" "$XVFB_PID"
}

trap 'stop_within 5 "$command_pid"; stop_session; exit 143' TERM

fail() {
    echo "session.sh: $*" >&2
    stop_session
    exit 125
}

start_xvfb || fail "no X display of our own"
start_openbox "$work/openbox.log" || fail "openbox does not manage the screen"
times="X and openbox $(elapsed)"

/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$work/at-spi-bus.log" 2>&1 &
launcher_pid=$!
# Asked only once the launcher owns its name: asking earlier would have the bus start a second one.
# shellcheck disable=SC2317 # called through await
a11y_address() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true &&
        a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') && [ -n "$a11y_bus" ]
}
await a11y_address || fail "the AT-SPI bus does not start"
/usr/libexec/at-spi2-registryd >"$work/at-spi-registry.log" 2>&1 &
registry_pid=$!
# shellcheck disable=SC2317 # called through await
registry_up() {
    dbus-send --bus="$a11y_bus" --print-reply --dest=org.a11y.atspi.Registry \
        /org/a11y/atspi/accessible/root org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1
}
await registry_up || fail "the AT-SPI registry does not answer"
times="$times, AT-SPI $(elapsed)"

# Speech through the dummy voice, whose sound goes nowhere: without libao's null driver it looks
# for a sound server, finds none, and speech-dispatcher gives up.
conf=$work/speech-dispatcher
cp -r /etc/speech-dispatcher "$conf"
sed -i -e '/^[# ]*AddModule\b/d' -e '/^[# ]*DefaultModule\b/d' -e '/^[# ]*AudioOutputMethod\b/d' \
    "$conf/speechd.conf"
cat >>"$conf/speechd.conf" <<'EOF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "libao"
EOF
echo "default_driver=null" >"$HOME/.libao"
speech-dispatcher -s -t 0 -C "$conf" -L "$work" >"$work/speech-dispatcher.out" 2>&1 &
speechd_pid=$!
await test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ||
    fail "speech-dispatcher does not listen"
times="$times, speech $(elapsed)"

# With no settings in its folder Orca writes its defaults and starts without asking anything.
export ORCA_LOG=$work/orca.log
mkdir -p "$work/orca-prefs"
/usr/bin/python3 "$here/orca_run.py" -u "$work/orca-prefs" --debug-file="$ORCA_LOG" \
    >"$work/orca.out" 2>&1 &
orca_pid=$!
# Orca logs this once its listeners are on the registry and it enters its event loop: "Starting
# registry" in Orca 43, "Starting Atspi main event loop" in Orca 48.
# shellcheck disable=SC2317 # called through await
orca_ready() {
    kill -0 "$orca_pid" 2>/dev/null || fail "Orca ended at start; see $work/orca.out and $ORCA_LOG"
    grep -q -E ' - ORCA: Starting (registry|Atspi main event loop)$' "$ORCA_LOG" 2>/dev/null
}
await orca_ready || fail "Orca is not ready after a minute; see $ORCA_LOG"
echo "session.sh: Orca listens, $(elapsed) after the start ($times)" >&2

# A job of its own, as above, and waited for, so that a SIGTERM ends it at once.
set -m
"$@" 0<&0 &
command_pid=$!
set +m
wait "$command_pid"
status=$?
started=$(date +%s%N)
stop_session
echo "session.sh: the session ended in $(elapsed)" >&2
exit "$status"
