# shellcheck shell=bash
# Sourced by the Windows test scripts, after tests/e2e/probes.sh: the tests' Win32 probe
# ($probe_exe) and the program ($exe) under Wine, with $work for their files, and what the
# installation tests look at in the prefix.

probe() { wine "${probe_exe:?}" "$@" 2>>"${work:?}/probe.log" | tr -d '\r'; }
# A value of the last window probe: the words after its key.
value() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }' "$work/window.txt"; }
# Starts the program, sets app_pid, and once its window is shown, framed and centred, probes it
# into $work/window.txt.
launch_and_probe() {
    wine "${exe:?}" >"$work/app.log" 2>&1 &
    # shellcheck disable=SC2034 # for the caller, which waits for it
    app_pid=$!
    rm -f "$work/window.txt"
    await window_settled
}
# Whether the X server has the pointer at the point.
pointer_at() { # x y
    local at
    at=$(xdotool getmouselocation --shell | awk -F= '$1 == "X" || $1 == "Y" { printf "%s ", $2 }')
    [ "$at" = "$1 $2 " ]
}

# Starts the program with launch_and_probe and sets where its client area stands on the X
# screen, client_x and client_y, and desktop, the X window of Wine's virtual desktop, which it
# gives the keyboard.
desktop=""
client_x=0
client_y=0
start_app() {
    launch_and_probe
    # Wine's virtual desktop is one X window; the program's windows live inside it.
    desktop=$(xdotool search --name ' - Wine desktop$' 2>/dev/null | head -n 1)
    local dx=0 dy=0
    if [ -n "$desktop" ]; then
        read -r dx dy < <(xwininfo -id "$desktop" | origin_of)
        xdotool windowfocus --sync "$desktop" >/dev/null 2>&1
    fi

    read -r cx cy _ _ <<<"$(value client)"
    # shellcheck disable=SC2034 # for probes.sh and the caller
    client_x=$((dx + ${cx:-0}))
    # shellcheck disable=SC2034
    client_y=$((dy + ${cy:-0}))
}
# Qt makes the window before it shows it: the window has settled once it is visible and two
# probes in a row report the same. The last report is left in $work/window.txt.
window_settled() {
    local settled=1
    probe window "${title:?}" 0 >"$work/window.next" || return 1
    grep -qx 'visible 1' "$work/window.next" && cmp -s "$work/window.next" "$work/window.txt" &&
        settled=0
    mv "$work/window.next" "$work/window.txt"
    return "$settled"
}
# What the prefix holds: every file and folder of drive C, every registry key. Waits for every
# program in the prefix to end first, so that the registry files are written.
snapshot() { # name
    timeout 120 wineserver -w
    (cd "$WINEPREFIX/drive_c" && find . -printf '%y %P\n' | sort) >"$work/$1.files"
    for hive in system user userdef; do
        sed -n 's/^\(\[.*\]\) [0-9]*$/'"$hive"' \1/p' "$WINEPREFIX/$hive.reg"
    done | sort >"$work/$1.keys"
}
# Whether a visible top-level window has that title.
has_window() { probe titles | grep -qxF "title $1"; }
has_no_window() { ! has_window "$1"; }
# Waits for a top-level window of that title to come or, with "gone", to go.
await_window() { # title [gone]
    if [ "${2:-}" = gone ]; then
        await has_no_window "$1"
    else
        await has_window "$1"
    fi
}
# Runs a command under a Russian locale. Wine takes the language from the locale, which needs
# glibc's locale data: made in $work the first time.
in_russian() { # command...
    if [ ! -d "$work/locale/ru_RU.UTF-8" ]; then
        mkdir -p "$work/locale"
        localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8" >>"$work/wine.log" 2>&1
    fi
    LOCPATH=$work/locale LANG=ru_RU.UTF-8 "$@"
}
