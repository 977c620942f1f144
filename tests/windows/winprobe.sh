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
    probe window "${title:?}" 30 >/dev/null
    sleep 0.5
    probe window "$title" 1 >"$work/window.txt"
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
# Waits up to 30 s for a top-level window of that title to come or, with "gone", to go.
await_window() { # title [gone]
    local _
    for _ in $(seq 1 60); do
        if probe titles | grep -qxF "title $1"; then
            [ "${2:-}" != gone ] && return 0
        else
            [ "${2:-}" = gone ] && return 0
        fi
        sleep 0.5
    done
    return 1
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
