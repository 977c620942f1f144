#!/usr/bin/env bash
# Runs the page's suites: each node script given, in turn, in a real browser on an X display of
# its own, whatever the one before it did; fails when any of them failed. What a suite needs
# beside the display comes as options.
#
# Usage: suite.sh [OPTION...] SCRIPT [ARGUMENT...] [--and SCRIPT [ARGUMENT...]]...
#   --fresh DIR              DIR emptied first, for a suite that writes there
#   --key-repeat             a held key repeats, as on a real keyboard: after 300 ms, 20 times a
#                            second
#   --openbox                a window manager: the browsers take the keyboard when it activates
#                            their windows
#   --runtime                a runtime folder of the run's own (XDG_RUNTIME_DIR) where none is set
#   --desktop PROGRAM DIR    first the desktop program runs on the display, and DIR gets its boxes
#                            (through AT-SPI, as a screen reader finds them) as boxes.json, its
#                            client area's pixels as client.rgb and the listing as listing.txt,
#                            so that the page is compared with the running desktop window
#   --own-home               the browser's own files (its cache, its local storage) in the run's
#                            folder, which goes with the run
#   --again-if TEXT WHY      a script that fails saying TEXT runs once more, and that run counts
#                            (WHY says what TEXT means)
# A SCRIPT without a slash is one of this folder's. Only the machine's own node and the packages
# of web/package-lock.json.
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/xvfb.sh
. "$root/scripts/xvfb.sh"
# shellcheck source=../e2e/probes.sh
. "$root/tests/e2e/probes.sh"

usage="usage: suite.sh [--fresh DIR] [--key-repeat] [--openbox] [--runtime] [--desktop PROGRAM DIR] \
[--own-home] [--again-if TEXT WHY] SCRIPT [ARGUMENT...] [--and SCRIPT [ARGUMENT...]]..."
refuse() {
    echo "$usage" >&2
    exit 2
}
fresh=()
key_repeat=0
openbox=0
runtime=0
program=""
desktop=""
own_home=0
again=""
again_why=""
while [ $# -gt 0 ]; do
    case $1 in
    --fresh)
        [ $# -ge 2 ] || refuse
        fresh+=("$2")
        shift 2
        ;;
    --key-repeat) key_repeat=1 && shift ;;
    --openbox) openbox=1 && shift ;;
    --runtime) runtime=1 && shift ;;
    --desktop)
        [ $# -ge 3 ] || refuse
        program=$2 desktop=$3
        shift 3
        ;;
    --own-home) own_home=1 && shift ;;
    --again-if)
        [ $# -ge 3 ] || refuse
        again=$2 again_why=$3
        shift 3
        ;;
    --*) refuse ;;
    *) break ;;
    esac
done
# Every script has a name: no --and at either end, none after another.
previous=--and
for word in "$@" --and; do
    [ "$word" = --and ] && [ "$previous" = --and ] && refuse
    previous=$word
done

scratch=$(mktemp -d)
XVFB_PID=""
WM_PID=""
# shellcheck disable=SC2317 # called by the trap
cleanup() {
    stop_processes "$WM_PID" "$XVFB_PID"
    rm -rf "$scratch"
}
trap cleanup EXIT

if [ ${#fresh[@]} -gt 0 ]; then
    rm -rf "${fresh[@]}" && mkdir -p "${fresh[@]}" || exit 1
fi
start_xvfb || exit 1
if [ "$key_repeat" = 1 ]; then
    xset r on
    xset r rate 300 20
fi
if [ "$openbox" = 1 ]; then
    start_openbox "$scratch/openbox.log" || exit 1
fi
if [ "$runtime" = 1 ]; then
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$scratch/runtime}
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
fi

# The desktop window: its boxes through AT-SPI and a shot of its client area, taken while it
# runs on this display. A folder left from an earlier run would pass for this one's.
if [ -n "$program" ]; then
    rm -rf "$desktop" && mkdir -p "$desktop" || exit 1
    bash "$root/tests/e2e/accessible.sh" "$program" bash "$here/read_desktop.sh" "$desktop"
    if [ ! -s "$desktop/boxes.json" ] || [ ! -s "$desktop/client.rgb" ]; then
        echo "FAIL  the desktop window could not be read"
        exit 1
    fi
    expected_listing >"$desktop/listing.txt"
fi

run() { # script, argument...
    if [ "$own_home" = 1 ]; then
        HOME=$scratch XDG_CACHE_HOME=$scratch/cache XDG_DATA_HOME=$scratch/data node "$@"
    else
        node "$@"
    fi
}
# One script; where it fails saying the text of --again-if, once more.
run_script() { # script, argument...
    local script=$1
    shift
    [[ $script == */* ]] || script=$here/$script
    if [ -z "$again" ]; then
        run "$script" "$@"
        return
    fi
    run "$script" "$@" 2>&1 | tee "$scratch/script.log"
    [ "${PIPESTATUS[0]}" = 0 ] && return 0
    grep -qF -- "$again" "$scratch/script.log" || return 1
    echo "NOTE  $again_why: once more"
    run "$script" "$@"
}

status=0
command=()
for word in "$@" --and; do
    if [ "$word" = --and ]; then
        run_script "${command[@]}" || status=1
        command=()
    else
        command+=("$word")
    fi
done
exit "$status"
