#!/usr/bin/env bash
# Where the window stands on desktops unlike the single roomy screen of the other tests: two
# monitors side by side (a laptop with an extended projector), and a desktop smaller than the
# window (an 800 x 600 projector). The outer frame is centred on the whole desktop, all monitors
# together, and never left of or above its left and top edge; with no window manager the outer
# frame is the client area. Usage: desktops.sh path/to/arraydemo
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"
# shellcheck source=../../scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
# shellcheck source=probes.sh
. "$here/probes.sh"

bin=${1:?usage: desktops.sh path/to/arraydemo}
work=$(mktemp -d)
server_pid=""
wm_pid=""
app_pid=""
cleanup() {
    stop_processes "$app_pid" "$wm_pid" "$server_pid"
    rm -rf "$work"
}
trap cleanup EXIT

# Starts the program and sets outer_x, outer_y, outer_w, outer_h from its client area and, under
# a window manager, the frame's extents it publishes, once the outer frame stands where the given
# command says it should, or after 20 s: the program and the manager may move it after it appears.
place() { # framed: yes or no; the command that prints the expected corner "x,y" from outer_w, outer_h
    outer_x="" outer_y="" outer_w="" outer_h=""
    "$bin" >"$work/app.log" 2>&1 &
    app_pid=$!
    window="" extents="0 0 0 0" there_since=""
    await shows_window || return 1
    if [ "$1" = yes ]; then
        await has_extents || return 1
    fi
    # Where it stands then is for the checks to judge.
    await_for 20 stands_at "$2" || true
}
# The frame's extents the manager publishes once it has framed the window, in $extents.
has_extents() {
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //; s/,//gp')
    [ -n "$extents" ]
}
# Whether the outer frame has stood at the expected corner for 0.3 s: not on its way elsewhere.
stands_at() { # the command that prints the expected corner
    local info x y w h fl fr ft fb now
    read -r fl fr ft fb <<<"$extents"
    info=$(xwininfo -id "$window")
    read -r x y <<<"$(origin_of <<<"$info")"
    IFS=x read -r w h <<<"$(size_of <<<"$info")"
    outer_x=$((x - fl)) outer_y=$((y - ft)) outer_w=$((w + fl + fr)) outer_h=$((h + ft + fb))
    now=$(date +%s%N)
    if [ "$outer_x,$outer_y" != "$("$1")" ]; then
        there_since=""
        return 1
    fi
    there_since=${there_since:-$now}
    [ $((now - there_since)) -ge 300000000 ]
}

# The checks of one desktop, bare and under openbox. Expected corners: the bare window's, given
# as numbers; the framed one's follow from its outer size.
check_desktop() { # name, desktop width, height, bare left, bare top
    local name=$1 width=$2 height=$3 bare=$4,$5 left top
    bare_corner() { echo "$bare"; }
    # Centred on the desktop by its outer size, never left of or above its corner.
    framed_corner() {
        left=$((width / 2 - ${outer_w:-0} / 2))
        top=$((height / 2 - ${outer_h:-0} / 2))
        echo "$((left < 0 ? 0 : left)),$((top < 0 ? 0 : top))"
    }
    place no bare_corner
    check "$name, no window manager: the window appears" test -n "$outer_x"
    check "$name, no window manager: at $4,$5" equal "$outer_x,$outer_y" "$4,$5"
    stop_processes "$app_pid"
    app_pid=""

    start_openbox "$work/openbox.log"
    wm_pid=$WM_PID
    place yes framed_corner
    check "$name, openbox: framed" test "${outer_w:-0}" -gt "$client_width"
    left=$((width / 2 - ${outer_w:-0} / 2))
    top=$((height / 2 - ${outer_h:-0} / 2))
    check "$name, openbox: the outer frame at $((left < 0 ? 0 : left)),$((top < 0 ? 0 : top))" \
        equal "$outer_x,$outer_y" "$((left < 0 ? 0 : left)),$((top < 0 ? 0 : top))"
    stop_processes "$app_pid" "$wm_pid"
    app_pid="" wm_pid=""
}

# --- Two monitors ------------------------------------------------------------------------------
# As desktops have them now: RandR monitors on one X screen, each a screen of its own to Qt.
if start_xvfb_at 2304x1024; then
    server_pid=$XVFB_PID
    laptop_and_projector
    check "two monitors through RandR: the laptop's and the projector's" equal \
        "$(xrandr --listmonitors | awk 'NR > 1 { print $3 }' | tr '\n' ';')" \
        "1280/339x1024/271+0+0;1024/271x768/203+1280+0;"
    # The union is 2304 x 1024: the window straddles the monitors' edge, as Windows places it.
    check_desktop "two monitors through RandR" 2304 1024 747 231
    stop_processes "$server_pid"
    server_pid=""
else
    check "Xvfb starts at 2304 x 1024" false
fi

# As older multi-head desktops have them: two X screens joined by Xinerama, one screen to Qt.
if start_xorg "$here/two-monitors.conf" "$work/xorg.log"; then
    server_pid=$XORG_PID
    check "two monitors through Xinerama: the laptop's and the projector's" equal \
        "$(xdpyinfo -ext XINERAMA | sed -n 's/^ *head #[0-9]*: //p' | tr '\n' ';')" \
        "1280x1024 @ 0,0;1024x768 @ 1280,0;"
    check_desktop "two monitors through Xinerama" 2304 1024 747 231
    stop_processes "$server_pid"
    server_pid=""
else
    check "Xorg starts with two dummy monitors" false
    grep -F '(EE)' "$work/xorg.log" 2>/dev/null | head -n 20 | sed 's/^/      /'
fi

# --- A desktop smaller than the window ---------------------------------------------------------
if start_xvfb_at 800x600; then
    server_pid=$XVFB_PID
    # Wider than the desktop: at its left edge; the height fits, centred: 300 - 562 / 2 = 19.
    check_desktop "800 x 600" 800 600 0 19
    stop_processes "$server_pid"
    server_pid=""
else
    check "Xvfb starts at 800 x 600" false
fi

summary desktops
