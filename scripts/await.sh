# shellcheck shell=bash
# Sourced by every script that waits for something: one way to wait, bounded by time and never by
# a count of tries, so that a busy machine only makes a wait longer. A wait that runs out says on
# standard error what did not come, so a failure shows under the check that met it.

# The bound of a wait where the caller names none: long enough for a machine whose every core is
# busy; a wait that succeeds takes no longer for it.
AWAIT_SECONDS=${AWAIT_SECONDS:-60}

# Runs a command every tenth of a second until it succeeds, for up to the given seconds; fails,
# naming the command, when it has not.
await_for() { # seconds, command...
    local seconds=$1 until
    shift
    until=$((SECONDS + seconds))
    until "$@"; do
        if [ "$SECONDS" -ge "$until" ]; then
            echo "      not within $seconds s: $*" >&2
            return 1
        fi
        sleep 0.1
    done
}

# The same with the usual bound.
await() { await_for "$AWAIT_SECONDS" "$@"; }

# Ends the given processes (empty arguments are skipped) and waits for each.
stop_processes() {
    for pid in "$@"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
        fi
    done
}
