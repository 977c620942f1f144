#!/usr/bin/env bash
# Drives the real arraydemo binary on its own X display with real key events and mouse clicks,
# reads the real clipboard and the real pixels. Usage: e2e.sh path/to/arraydemo
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"
# shellcheck source=../../scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
# shellcheck source=probes.sh
. "$here/probes.sh"

bin=${1:?usage: e2e.sh path/to/arraydemo}
work=$(mktemp -d)
XVFB_PID=""
wm_pid=""
app_pid=""

cleanup() {
    stop_processes "$app_pid" "$wm_pid" "$XVFB_PID"
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb || exit 1
start_openbox "$work/openbox.log"
wm_pid=$WM_PID
if ! kill -0 "$wm_pid" 2>/dev/null; then
    echo "NOTE  openbox did not start; its log:"
    sed 's/^/      /' "$work/openbox.log"
fi
# A German keyboard, whose right Alt key is AltGr (ISO_Level3_Shift), as on German, Polish or
# Czech desktops; the keys of the commands stand where they stand on a US keyboard.
setxkbmap -layout de
check "the keyboard is German, with AltGr" bash -c \
    "setxkbmap -query | grep -q '^layout: *de\$' && xmodmap -pke | grep -q 'ISO_Level3_Shift'"

window=""
# The manager publishes the frame's extents once it has reparented the window.
framed_by_manager() { xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; }
# Where the client area stands, in $client_x and $client_y.
find_client() { read -r client_x client_y < <(xwininfo -id "$window" | origin_of); }
start_app() {
    "$bin" >"$work/app.log" 2>&1 &
    app_pid=$!
    window=""
    framed=""
    await shows_window || return 1
    if await framed_by_manager; then
        framed=yes
    else
        echo "NOTE  window $window has no frame; openbox is" \
            "$(kill -0 "$wm_pid" 2>/dev/null && echo running || echo gone); its log:"
        sed 's/^/      /' "$work/openbox.log"
        xprop -id "$window" WM_STATE _NET_WM_STATE 2>&1 | sed 's/^/      /'
    fi
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    xdotool windowfocus --sync "$window" >/dev/null 2>&1
    find_client
}

clipboard() { xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null; }
# The clipboard once it holds the listing, however late a busy machine handles the keys; what it
# holds then, in copied.txt.
holds_listing() {
    clipboard >"$work/copied.txt"
    cmp -s "$work/copied.txt" "$work/listing.txt"
}
copies_listing() { await holds_listing; }
program_wrote() { tail -n 40 "$work/app.log" | sed 's/^/      /'; }

# --- Without a display -------------------------------------------------------------------------
# One line that names what is missing and status 1, where Qt alone would abort with a core dump.
no_display() { # what the environment lacks or holds instead; runs the program, keeps its stderr
    env "$@" "$bin" >/dev/null 2>"$work/nodisplay.err"
    echo $?
}
check "no DISPLAY and no WAYLAND_DISPLAY: status 1" equal "$(no_display -u DISPLAY -u WAYLAND_DISPLAY)" 1
check "  and one line naming both" equal "$(cat "$work/nodisplay.err")" \
    "arraydemo: no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set"
check "a display that does not answer: status 1" equal "$(no_display -u WAYLAND_DISPLAY DISPLAY=:0.7777)" 1
check "  and one line naming it" equal "$(cat "$work/nodisplay.err")" \
    "arraydemo: cannot open a display (DISPLAY=:0.7777, WAYLAND_DISPLAY unset)"
check "a platform that does not exist: status 1" equal \
    "$(no_display -u WAYLAND_DISPLAY DISPLAY="$DISPLAY" QT_QPA_PLATFORM=nosuchplatform)" 1
check "  and Qt's own words, which name it" grep -q \
    'Could not find the Qt platform plugin "nosuchplatform"' "$work/nodisplay.err"
check "  not a display that cannot be opened" bash -c "! grep -q 'cannot open a display' '$work/nodisplay.err'"
check "Qt's own platform choice still works without a display" equal \
    "$(no_display -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 2)" 124

# --- The window and its frame ------------------------------------------------------------------
start_app
check "the window appears" test -n "$window"
check "title" equal "$(xdotool getwindowname "$window")" "$title"
size=$(xwininfo -id "$window" | size_of)
check "client size $client_size" equal "$size" "$client_size"

fl=0 fr=0 ft=0 fb=0
read -r fl fr ft fb < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //; s/,//gp')
check "framed by openbox" test -n "$framed"
outer_w=$((client_width + fl + fr))
outer_h=$((client_height + ft + fb))
# The manager and the program may move the window after it appears: where it comes to stand.
centred() {
    find_client
    [ "$((client_x - fl)),$((client_y - ft))" = "$((1280 / 2 - outer_w / 2)),$((1024 / 2 - outer_h / 2))" ]
}
await centred
check "centred by its outer size, left" equal "$((client_x - fl))" "$((1280 / 2 - outer_w / 2))"
check "centred by its outer size, top" equal "$((client_y - ft))" "$((1024 / 2 - outer_h / 2))"
# A frame the manager changes without a move, as some do around fullscreen: the window centres
# again for the frame it has now; and again for the frame it had, once that is back.
frame_extents() { xprop -id "$window" -f _NET_FRAME_EXTENTS 32c -set _NET_FRAME_EXTENTS "$1"; }
centred_for_top() { # the frame's top
    find_client
    [ "$client_y" = "$((1024 / 2 - (outer_h - ft + $1) / 2 + $1))" ]
}
frame_extents "$fl, $fr, $((ft + 40)), $fb"
check "a frame 40 px higher, without a move: centred again for it" await centred_for_top $((ft + 40))
frame_extents "$fl, $fr, $ft, $fb"
check "  and for the frame it had, once that is back" await centred_for_top "$ft"

# What the window asks of any manager: Motif functions and decorations for move and close only.
read -r _ functions decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
check "it asks for no minimise or maximise function" equal "$((functions & 0x18))" "0"
check "it asks for no minimise or maximise button" equal "$((decorations & 0x60))" "0"
# What openbox grants, read back from _NET_WM_ALLOWED_ACTIONS. Of the frame rules it honours a
# fixed size (no resizing, no maximising, from the size hints) and the close button. It does not
# honour the rest, whatever the window asks: it grants minimising (and full screen), and draws
# the window's icon and a minimise and a maximise button in the title bar. Those are reported
# below, not checked.
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
granted() { grep -q ' = ' <<<"$actions" && grep -qw "$1" <<<"$actions"; }
refused() { grep -q ' = ' <<<"$actions" && ! grep -qw "$1" <<<"$actions"; }
check "openbox publishes what it grants" grep -q ' = ' <<<"$actions"
check "openbox grants no resizing" refused _NET_WM_ACTION_RESIZE
check "openbox grants no maximising, across" refused _NET_WM_ACTION_MAXIMIZE_HORZ
check "openbox grants no maximising, down" refused _NET_WM_ACTION_MAXIMIZE_VERT
check "openbox grants moving" granted _NET_WM_ACTION_MOVE
check "openbox grants closing" granted _NET_WM_ACTION_CLOSE
for action in _NET_WM_ACTION_MINIMIZE _NET_WM_ACTION_FULLSCREEN; do
    if granted "$action"; then
        echo "NOTE  openbox grants $action, which the window's frame does not offer"
    fi
done
check "a resize request leaves it $client_size" resized_back "$window" "$client_size"

# --- Copying the listing -----------------------------------------------------------------------
expected_listing >"$work/listing.txt"
key ctrl+c
check "Ctrl+C copies the listing byte for byte" copies_listing
check "the listing is 289 characters" equal "$(iconv -f UTF-8 -t UTF-16LE "$work/copied.txt" | wc -c)" "578"
printf 'something else' | xclip -i -selection clipboard 2>/dev/null
click "$memo_at"
key ctrl+c
check "Ctrl+C copies the listing after a click into the screen" copies_listing
printf 'something else' | xclip -i -selection clipboard 2>/dev/null
key ctrl+shift+c
key ISO_Level3_Shift+c
check "Ctrl+Shift+C and AltGr+C copy nothing" equal "$(clipboard)" "something else"

# --- A complete manual run ---------------------------------------------------------------------
shot
idle=$(pixel "$(cell_at 1)")
check "at start no line is highlighted" equal "$(highlighted)" 0
check "the idle colour is none of the marks" bash -c "[ '$idle' != '$yellow' ] && [ '$idle' != '$orange' ] && [ '$idle' != '$white' ]"
key ISO_Level3_Shift+F5
key shift+F5
shot
check "AltGr+F5 and Shift+F5 start nothing" equal "$(highlighted)" 0
# Each line awaited below is lit for the first time by the last of the keys before it: the wait
# ends at that step, however late a busy machine handles the keys.
key F5
check "F5: line 6 highlighted" await_line 6
key F8 F8
check "step 2: line 8 highlighted" await_line 8
check "step 2: m[1] just written, yellow" equal "$(pixel "$(cell_at 1)")" "$yellow"
check "step 2: m[2] idle" equal "$(pixel "$(cell_at 2)")" "$idle"
check "step 2: x idle" equal "$(pixel "$xx_at")" "$idle"
key shift+F8
key ctrl+F8
key ISO_Level3_Shift+F8
shot
check "Shift+F8, Ctrl+F8 and AltGr+F8 leave the run where it is" equal "$(highlighted)" 8
key F8
check "step 3: line 7 highlighted" await_line 7
check "step 3: x just written, yellow" equal "$(pixel "$xx_at")" "$yellow"
for _ in $(seq 1 10); do key F8; done # to call 13, step 5 with x = 1
check "step 5: line 10 highlighted" await_line 10
check "step 5: m[1] just read, light orange" equal "$(pixel "$(cell_at 1)")" "$orange"
for _ in $(seq 1 13); do key F8; done # to call 26, step 10 with x = 1
check "step 10: line 14 highlighted" await_line 14
check "step 10: sum just written, yellow" equal "$(pixel "$sum_at")" "$yellow"
for _ in $(seq 1 10); do key F8; done # to call 36, step 12
check "step 12: line 15 highlighted" await_line 15
check "step 12: sum just read, light orange" equal "$(pixel "$sum_at")" "$orange"
key F8
check "after the run no line is highlighted" await_line 0
all_idle=yes
for i in 1 2 3 4 5; do
    [ "$(pixel "$(cell_at "$i")")" = "$idle" ] || all_idle=no
done
[ "$(pixel "$xx_at")" = "$idle" ] || all_idle=no
[ "$(pixel "$sum_at")" = "$idle" ] || all_idle=no
check "after the run every box is idle" equal "$all_idle" yes

# --- Pause in the middle -----------------------------------------------------------------------
key F5
key F8 # step 1: line 7
shot
manual_next=$(next_button)
click "$(button_at 346 81)"
check "Pause switches to automatic stepping" await_line 8
automatic_next=$(next_button)
check "  and disables Next" test "$automatic_next" != "$manual_next"
click "$(button_at 346 81)"
# The line the run stands at once the click is handled, which on a busy machine may come after
# one more tick: whichever it is, it stays there with no tick, and Next takes the step after it.
check "Pause again enables Next" await_next_changed "$automatic_next"
paused=$(highlighted)
sleep 1.6 # longer than an interval: a tick, were one to come, would move the highlight
shot
check "Pause again stops the ticks (line $paused)" equal "$(highlighted)" "$paused"
check "  in the first loop, line 7 or 8" test "$paused" = 8 -o "$paused" = 7
key F8
# The first loop's lines take turns; its last line 7 (x = 6) leads on to line 9.
case $paused in
    8) after=7 ;;
    *) after="8 9" ;;
esac
# shellcheck disable=SC2086 # one line or two
check "and Next steps by hand again, to line ${after// / or }" await_line $after
key F6
check "F6 stops" await_line 0

# --- A complete automatic run ------------------------------------------------------------------
# 37 ticks a full interval apart, each delivered no earlier than its interval (a busy machine only
# delays them): at least 36.5 s from F7 to the end. Three F8 taken as steps would end it sooner;
# a run that never ends, or one far slower than a step a second, fails the 60 s bound.
key F7
started=$(date +%s.%N)
sleep 4.5
key F8 F8 F8 # ignored in an automatic run
ended=""
# The moment the highlight is gone, in $ended.
run_over() {
    shot
    [ "$(highlighted)" = 0 ] && ended=$(date +%s.%N)
}
await_for 120 run_over
if [ -n "$ended" ]; then
    took=$(echo "$ended - $started" | bc)
    echo "NOTE  the automatic run took $took s"
    check "an automatic run ends by itself after 37 ticks, no sooner than 36.5 s" \
        bash -c "[ \$(echo '$took >= 36.5' | bc) = 1 ]"
    check "  nor slower than 60 s" bash -c "[ \$(echo '$took < 60' | bc) = 1 ]"
else
    check "an automatic run ends by itself" false
fi

# --- Closing in the middle of an automatic run -------------------------------------------------
key F7
check "F7 again: the automatic run ticks" await_line 7
xdotool windowactivate --sync "$window" >/dev/null 2>&1
key alt+F4
await_end 30
if ! check "closing through the manager ends the program with status 0" equal "$ended" 0; then
    echo "      what the program wrote:"
    program_wrote
fi

# --- Started with standard streams closed, as a launcher may ---------------------------------
# Without XDG_RUNTIME_DIR Qt warns as it starts. With descriptor 2 closed the X connection would
# take that number and the warning would go into the protocol, where the program waits for good.
start_closed() { # the descriptors closed: 0, 1, 2 or all
    case $1 in
        0) env -u XDG_RUNTIME_DIR "$bin" <&- >"$work/app.log" 2>&1 & ;;
        1) env -u XDG_RUNTIME_DIR "$bin" >&- 2>"$work/app.log" & ;;
        2) env -u XDG_RUNTIME_DIR "$bin" 2>&- >"$work/app.log" & ;;
        all) env -u XDG_RUNTIME_DIR "$bin" <&- >&- 2>&- & ;;
    esac
    app_pid=$!
}
for closed in 0 1 2 all; do
    start_closed "$closed"
    if ! check "descriptor $closed closed: the window appears" await shows_window; then
        stop_processes "$app_pid"
        app_pid=""
        continue
    fi
    await framed_by_manager
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    find_client
    key F5
    check "  and F5 lights line 6" await_line 6
    key alt+F4
    await_end 30
    check "  and closing ends it with status 0" equal "$ended" 0
done

# --- Losing the display in the middle of an automatic run --------------------------------------
# Last, as it ends the X server.
start_app
key F7
# The window answers the events of the server's going down with requests; one written after the
# server has closed its end, before Qt's reading thread has seen that, raises a broken pipe.
kill -PIPE "$app_pid"
# The signal is delivered at once; a tick after it shows the program alive and drawing.
check "a broken pipe does not end the program: it ticks on" await_line 7
check "  and runs" kill -0 "$app_pid"
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null
XVFB_PID=""
gone=$SECONDS
await_end 30
failed_before=$failed
echo "NOTE  the program ended $((SECONDS - gone)) s after the X server"
check "with the X server gone the program ends by itself" test "$ended" != running
# A status of 128 and more is a signal: an abort, with a core dump where the system keeps them.
check "  with a non-zero status of its own, not a signal" test "$ended" -ge 1 -a "$ended" -lt 128
check "  saying what happened" grep -q "X11 connection broke" "$work/app.log"
if [ "$failed" != "$failed_before" ]; then
    echo "NOTE  the program's status: $ended; what it wrote:"
    program_wrote
fi

summary e2e
