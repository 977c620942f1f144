# shellcheck shell=bash
# Sourced by the Windows test scripts, after tests/e2e/probes.sh: the tests' Win32 probe
# ($probe_exe) and the program ($exe) under Wine, with $work for their files.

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
