# Sourced by the scripts that need an X display of their own. start_xvfb picks a free display
# number, starts Xvfb there at 96 dpi, exports DISPLAY, and sets XVFB_PID once the server answers;
# start_openbox starts a window manager on it and sets WM_PID once it manages the screen.
start_xvfb() {
    local n display=""
    for n in $(seq 90 190); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            display=":$n"
            break
        fi
    done
    if [ -z "$display" ]; then
        echo "no free X display number" >&2
        return 1
    fi
    # -noreset: by default the server resets when its last client leaves, and the probe below is
    # that client; a window manager that connects during the reset finds no display.
    Xvfb "$display" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=$display
    for _ in $(seq 1 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "Xvfb did not start on $display" >&2
    return 1
}

start_openbox() { # the file for its log
    local _
    openbox >"$1" 2>&1 &
    WM_PID=$!
    for _ in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    return 1
}
