# shellcheck shell=bash
# Sourced by the scripts that need an X display of their own. start_xvfb starts Xvfb on a free
# display number at 96 dpi with one 1280x1024 screen (start_xvfb_at: of the size
# given), exports DISPLAY, and sets XVFB_PID once the server answers; start_xorg does the same with Xorg and a
# configuration of the caller's (dummy screens, say) and sets XORG_PID; start_openbox starts a
# window manager on the display and sets WM_PID once it manages the screen.
await_display() {
    local _
    for _ in $(seq 1 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "no X server answers on $DISPLAY" >&2
    return 1
}

# The server picks a free display number itself and writes it to descriptor 3 once it listens
# (-displayfd): two suites that start servers at the same moment never take the same number.
# Sets DISPLAY. Usage: start_server VARIABLE_FOR_ITS_PID SERVER ARGUMENT...
start_server() {
    local pid_var=$1 number _
    shift
    local told
    told=$(mktemp)
    "$@" -displayfd 3 3>"$told" >/dev/null 2>&1 &
    printf -v "$pid_var" %s $!
    for _ in $(seq 1 200); do
        number=$(head -n 1 "$told")
        [[ $number =~ ^[0-9]+$ ]] && break
        kill -0 "${!pid_var}" 2>/dev/null || break
        sleep 0.05
    done
    rm -f "$told"
    if ! [[ $number =~ ^[0-9]+$ ]]; then
        echo "no X server started: $1" >&2
        return 1
    fi
    export DISPLAY=:$number
    await_display
}

start_xvfb() {
    start_xvfb_at 1280x1024
}

start_xvfb_at() { # WIDTHxHEIGHT
    # -noreset: by default the server resets when its last client leaves, and the probe below is
    # that client; a window manager that connects during the reset finds no display.
    start_server XVFB_PID Xvfb -screen 0 "${1}x24" -dpi 96 -nolisten tcp -noreset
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
    start_server XORG_PID /usr/lib/xorg/Xorg -config "$1" -logfile "$2" -dpi 96 -nolisten tcp \
        -noreset
}

start_openbox() { # the file for its log
    local _
    openbox >"$1" 2>&1 &
    # shellcheck disable=SC2034 # for the caller
    WM_PID=$!
    for _ in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    return 1
}
