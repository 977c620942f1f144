# shellcheck shell=bash
# Sourced by the scripts that need an X display of their own. start_xvfb starts Xvfb on a free
# display number at 96 dpi with one 1280x1024 screen (start_xvfb_at: of the size given), exports
# DISPLAY, and sets XVFB_PID once the server answers; start_xorg does the same with Xorg and a
# configuration of the caller's (dummy screens, say) and sets XORG_PID; start_openbox starts a
# window manager on the display and sets WM_PID once it manages the screen. start_server is the
# start beneath them, which touches nothing of the caller's but the two variables it is given.

# shellcheck source=await.sh
. "$(dirname "${BASH_SOURCE[0]}")/await.sh"

answers_x() { xdpyinfo >/dev/null 2>&1; }
await_display() {
    await answers_x || {
        echo "no X server answers on $DISPLAY" >&2
        return 1
    }
}

# The server picks a free display number itself and writes it to descriptor 3 once it listens
# (-displayfd): two suites that start servers at the same moment never take the same number.
# Sets the two variables named to the server's process and its display (":N"), and nothing else:
# not DISPLAY, and it waits for no answer, which a server that refuses clients never gives.
# Usage: start_server VARIABLE_FOR_ITS_PID VARIABLE_FOR_ITS_DISPLAY SERVER ARGUMENT...
told_or_gone() { # the file the number comes in, the server's process
    [[ $(head -n 1 "$1") =~ ^[0-9]+$ ]] || ! kill -0 "$2" 2>/dev/null
}
start_server() {
    local pid_var=$1 display_var=$2 told number=""
    shift 2
    told=$(mktemp)
    "$@" -displayfd 3 3>"$told" >/dev/null 2>&1 &
    printf -v "$pid_var" %s $!
    await told_or_gone "$told" "${!pid_var}"
    number=$(head -n 1 "$told")
    rm -f "$told"
    if ! [[ $number =~ ^[0-9]+$ ]]; then
        echo "no X server started: $1" >&2
        return 1
    fi
    printf -v "$display_var" %s ":$number"
}

start_xvfb() {
    start_xvfb_at 1280x1024
}

start_xvfb_at() { # WIDTHxHEIGHT
    # -noreset: by default the server resets when its last client leaves, and the probe below is
    # that client; a window manager that connects during the reset finds no display.
    start_server XVFB_PID DISPLAY Xvfb -screen 0 "${1}x24" -dpi 96 -nolisten tcp -noreset &&
        export DISPLAY && await_display
}

# Makes the display's one screen two RandR monitors side by side, as a laptop's (1280 x 1024)
# with an extended projector's (1024 x 768) at its right, tops aligned. After start_xvfb_at
# 2304x1024.
laptop_and_projector() {
    xrandr --setmonitor laptop 1280/339x1024/271+0+0 screen >/dev/null &&
        xrandr --setmonitor projector 1024/271x768/203+1280+0 none >/dev/null
}

start_xorg() { # configuration file, log file
    # The server itself, not the wrapper that admits console users only.
    start_server XORG_PID DISPLAY /usr/lib/xorg/Xorg -config "$1" -logfile "$2" -dpi 96 \
        -nolisten tcp -noreset && export DISPLAY && await_display
}

# Whether a window manager manages the screen, as EWMH has it say.
manages_screen() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# A manager may say so before it maps windows: openbox 3.6 in the desktops' root (whose font
# cache is empty) never maps a window asked for in its first few tenths of a second (a bare
# xmessage no more than the program). Ready once a window asked for now is mapped; each is given
# a few seconds, and a lost one is asked for again.
maps_a_window() {
    local title=arraydemo-ready-$$ probe status=0
    xmessage -title "$title" ready >/dev/null 2>&1 &
    probe=$!
    await_for 3 visible_title "$title" 2>/dev/null || status=1
    stop_processes "$probe"
    return "$status"
}
visible_title() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

start_openbox() { # the file for its log
    openbox >"$1" 2>&1 &
    # shellcheck disable=SC2034 # for the caller
    WM_PID=$!
    await manages_screen && await maps_a_window
}
