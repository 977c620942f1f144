# shellcheck shell=bash
# Sourced by the scripts that run the Windows build under Wine. start_wine starts an X display of
# its own (xvfb.sh) with a German keyboard and makes a Wine prefix in the folder given (make_prefix),
# whose default desktop is a virtual one of 1280 x 1024, so that Wine draws the window frames
# itself as Windows does; stop_wine ends both. Exports DISPLAY, WINEPREFIX and what keeps Wine
# quiet.
# shellcheck source=xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

XVFB_PID=""
start_wine() { # folder
    start_xvfb || return 1
    # A German keyboard, as in many classrooms: Wine takes the layout from the X server when it
    # starts.
    setxkbmap -layout de || return 1
    make_prefix "$1/prefix"
}

# Makes a Wine prefix in the folder given, on the display there is, with a virtual desktop of the
# size given (1280x1024 unless told), and exports WINEPREFIX and what keeps Wine quiet.
# A step of making it, quiet unless it fails: then named, for the suite's log to say which.
prefix_step() { # command...
    "$@" >/dev/null 2>&1 || {
        echo "make_prefix: failed: $*" >&2
        return 1
    }
}
make_prefix() { # folder [WIDTHxHEIGHT]
    export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all LANG=C.UTF-8
    # No Mono or Gecko: nothing here needs them, and Wine would offer to download them. No menu
    # entries: Wine would copy every Start-menu shortcut into the Unix user's own menus.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    echo "Making a Wine prefix in $WINEPREFIX"
    prefix_step wineboot --init || return 1
    # Debian's Wine 8 never loads the fonts of its data folder (/usr/share/wine/fonts), so GDI
    # has no Tahoma and no Marlett (the caption buttons' symbols) and substitutes other faces.
    # Windows keeps its fonts in its Fonts folder, which Wine does read.
    prefix_step cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" || return 1
    prefix_step wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f &&
        prefix_step wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
            /d "${2:-1280x1024}" /f || return 1
    # Qt Test writes to the debugger's log on Windows unless told that someone reads the console,
    # and Wine passes no QT_ variable from the Unix environment: the prefix's own says it.
    prefix_step wine reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /d 1 /f || return 1
    # Debian's Wine 8 makes a prefix that says it is Windows 7, which the program does not run on
    # and its installers refuse: the prefix says Windows 10, as the PCs it is for.
    prefix_step wine winecfg -v win10 || return 1
    wineserver -w
}

stop_wine() {
    wineserver -k >/dev/null 2>&1 || true
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
    fi
}
