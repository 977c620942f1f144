#!/usr/bin/env bash
# Runs the real binary in a Wayland session: Weston, with XWayland, drawing its desktop into a
# window of an X display of the test's own, whose keyboard and pointer are Weston's seat. Key
# events go in through that display and its pixels are the desktop Weston draws. Checks the
# default path (X11 through XWayland) and the native Wayland path that QT_QPA_PLATFORM=wayland
# asks for. Usage: wayland.sh path/to/arraydemo
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"
# shellcheck source=../../scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
# shellcheck source=probes.sh
. "$here/probes.sh"

bin=${1:?usage: wayland.sh path/to/arraydemo}
work=$(mktemp -d)
XVFB_PID=""
weston_pid=""
app_pid=""
refusing_pid=""

cleanup() {
    stop_processes "$app_pid" "$refusing_pid" "$weston_pid" "$XVFB_PID"
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb || exit 1
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=arraydemo-test
weston --backend=x11-backend.so --use-pixman --width=1280 --height=1024 -c "$here/weston.ini" \
    --socket="$socket" --log="$work/weston.log" >/dev/null 2>&1 &
weston_pid=$!
xwayland=""
# Its socket, and XWayland's display as its log names it, in $xwayland.
weston_ready() {
    xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" 2>/dev/null)
    [ -n "$xwayland" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ]
}
if ! check "Weston starts with XWayland" await weston_ready; then
    cat "$work/weston.log" >&2
    summary wayland
    exit 1
fi
# The desktop shell has drawn its background, on which the native window is found below.
background_drawn() {
    import -window root -crop 1x1+5+1000 -depth 8 txt:- 2>/dev/null | grep -qi '#404040'
}
await background_drawn
# Weston draws its pointer into the desktop and moves it by the motions it sees, from wherever it
# stood: at the top-left corner, where it stops, the two agree again.
pointer_away() {
    xdotool mousemove 5 5
    sleep 0.1
    xdotool mousemove 0 0
    sleep 0.2
}
click_at() { # x, y on the desktop
    pointer_away
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool click 1
}
pointer_away
export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland

on_x() { DISPLAY=$xwayland "$@"; }
clipboard() { on_x xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null; }
# The clipboard Weston shares between its Wayland and X clients, which it hands on in its time.
holds_listing() {
    clipboard >"$work/copied.txt"
    cmp -s "$work/copied.txt" "$work/listing.txt"
}
copies_listing() { await holds_listing; }
holds_other_text() { [ "$(clipboard)" = "something else" ]; }
expected_listing >"$work/listing.txt"


# The parts of a run both paths must show the same.
manual_and_automatic_run() { # path name
    shot
    check "$1: at start no line is highlighted" equal "$(highlighted)" 0
    key F5
    check "$1: F5 highlights line 6" await_line 6
    key F8 F8
    check "$1: two F8 later line 8 is highlighted" await_line 8
    check "$1: m[1] just written, yellow" equal "$(pixel "$(cell_at 1)")" "$yellow"
    key F6
    printf 'something else' | on_x xclip -i -selection clipboard 2>/dev/null
    await holds_other_text
    key ctrl+c
    check "$1: Ctrl+C copies the listing byte for byte" copies_listing
    key F7
    # Line 6 at once, line 7 a tick later: a busy machine's shots may see either first.
    check "$1: F7 starts a run" await_line 6 7
    check "$1: which ticks on by itself to line 8" await_line 8
    key F6
}

# --- The default path: X11 through XWayland ----------------------------------------------------
# Weston starts its X window manager once XWayland runs, which the first X client's connection
# starts, and a window mapped before a manager has the screen goes unmanaged (openbox loses such
# windows). Ready once the manager says it manages the screen and maps a window asked for now.
xwm_ready() { on_x manages_screen && DISPLAY=$xwayland maps_a_window; }
check "Weston's X window manager maps a window asked for after its start" await xwm_ready
# A session's DISPLAY names XWayland; the program takes the X11 path there, although Qt on its own
# would take the Wayland one in a session whose XDG_SESSION_TYPE is wayland.
DISPLAY=$xwayland "$bin" >"$work/x11.log" 2>&1 &
app_pid=$!
window=""
# Shown, and placed: Weston maps the window where the program asks, which its hints say.
placed_as_asked() {
    shows_window on_x && on_x xprop -id "$window" WM_NORMAL_HINTS 2>/dev/null | grep -q 'location:'
}
await placed_as_asked
check "default: the window is an X window on XWayland" test -n "$window"
check "default: title" equal "$(on_x xdotool getwindowname "$window" 2>/dev/null)" "$title"
on_x xwininfo -id "$window" >"$work/xwininfo" 2>&1
size=$(size_of <"$work/xwininfo")
check "default: client size $client_size" equal "$size" "$client_size"
on_x xprop -id "$window" WM_NORMAL_HINTS >"$work/hints" 2>&1
check "default: fixed at $client_size (minimum and maximum)" bash -c \
    "grep -q 'minimum size: $client_width by $client_height' '$work/hints' && grep -q 'maximum size: $client_width by $client_height' '$work/hints'"
# Weston 10 publishes no frame extents, so the program centres its client area and Weston puts
# the corner of its frame there; Weston 14 publishes them, and the program centres its frame.
read -r el er et eb < <(on_x xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //; s/,//gp')
want_x=$((640 - (client_width + ${el:-0} + ${er:-0}) / 2 + ${el:-0}))
want_y=$((512 - (client_height + ${et:-0} + ${eb:-0}) / 2 + ${et:-0}))
echo "      frame extents: ${el:-none} ${er:-} ${et:-} ${eb:-}"
check "default: it asks for the centred position" grep -q "location: $want_x, $want_y" "$work/hints"
read -r client_x client_y < <(origin_of <"$work/xwininfo")
read -r frame_x frame_y < <(on_x xwininfo -id "$(on_x xwininfo -id "$window" -tree | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')" | origin_of)
echo "      client area at $client_x,$client_y, Weston's frame window at $frame_x,$frame_y"
read -r _ functions decorations _ < <(on_x xprop -id "$window" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
check "default: it asks for no minimise or maximise function" equal "$((functions & 0x18))" "0"
check "default: it asks for no minimise or maximise button" equal "$((decorations & 0x60))" "0"
# What Weston grants. Its X window manager publishes no _NET_WM_ALLOWED_ACTIONS, so its frame is
# read instead: of the frame rules it honours the fixed size (resize requests are ignored below)
# and the close button alone, from the Motif decorations; it does not honour "no icon in the
# title bar": its frame always draws its window-menu icon on the left. Along the row through the
# close button, over the last 120 px (clear of the title), runs of anything but the bar's colour
# are buttons; a minimise and a maximise button would add two.
no_allowed_actions() { ! on_x xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | grep -q ' = '; }
check "default: Weston publishes no allowed actions" no_allowed_actions
buttons=$(import -window root -crop "120x1+$((client_x + client_width - 120))+$((client_y - 14))" \
    +repage png:- | title_bar_buttons)
check "default: Weston's title bar shows one button" equal "$buttons" 1
check "default: a resize request leaves it $client_size" resized_back "$window" "$client_size" on_x
manual_and_automatic_run default
kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=""

# --- The native path: QT_QPA_PLATFORM=wayland ----------------------------------------------------
# The protocol log names what the window asks of the compositor.
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$bin" >"$work/wayland.log" 2>&1 &
app_pid=$!
pointer_away
# Weston places a native window where it likes; it is the one thing on the plain background
# but for the pointer, which no row or column of the window is as thin as.
locate_window() { # prints width height left top
    import -window root -depth 8 "$work/desktop.png"
    convert "$work/desktop.png" -fill black -opaque '#404040' -fill white +opaque black \
        -colorspace gray "$work/mask.png"
    span() { # the scale that averages the mask to one line: first and count of lines a quarter full
        convert "$work/mask.png" -scale "$1" -depth 8 gray:- | od -An -tu1 -v -w1 |
            awk '$1 > 64 { if (!first) first = NR; last = NR } END { print last - first + 1, first - 1 }'
    }
    read -r w x < <(span '1280x1!')
    read -r h y < <(span '1x1024!')
    echo "$w $h $x $y"
}
placed=""
drawn_on_desktop() {
    placed=$(locate_window)
    [ "${placed%% *}" = 817 ]
}
await drawn_on_desktop
read -r outer_w outer_h outer_x outer_y <<<"$placed"
check "native: the window appears, 817 x 595 with Qt's title bar" equal "${outer_w}x${outer_h}" "817x595"
check "native: on the Wayland platform" grep -q 'xdg_wm_base' "$work/wayland.log"
check "native: titled" grep -qF "set_title(\"$title\")" "$work/wayland.log"
check "native: fixed at $client_size (minimum and maximum)" bash -c \
    "grep -q 'set_min_size($client_width, $client_height)' '$work/wayland.log' && grep -q 'set_max_size($client_width, $client_height)' '$work/wayland.log'"
# Qt's title bar is 30 px high and its other borders 3 px.
client_x=$((outer_x + 3))
client_y=$((outer_y + 30))
manual_and_automatic_run native
# Qt's title bar shows a maximise button, whatever the window asks; Weston answers it with the
# whole desktop and ends a client that keeps a smaller size with a protocol error.
click_at $((outer_x + outer_w - 40)) $((outer_y + 15))
# Each step is awaited: the request, then the compositor's answers, then the picture.
asked_maximised() { grep -q 'set_maximized()' "$work/wayland.log"; }
# The compositor's last word on the window's state since the request: its size of choice and no
# maximised state.
normal_again() {
    sed -n '/set_maximized()/,$p' "$work/wayland.log" | grep -E 'xdg_toplevel[@#][0-9]+\.configure\(' |
        tail -n 1 | grep -q 'configure(0, 0, '
}
as_placed() { [ "$(locate_window)" = "$placed" ]; }
check "native: the maximise button asks Weston to maximise" await asked_maximised
if ! check "native: and Weston has it normal again" await normal_again; then
    grep -E 'set_maximized|xdg_toplevel[@#][0-9]+\.configure\(' "$work/wayland.log" | tail -n 4 |
        sed 's/^/      /'
fi
# And the size fixed again: the last size limits asked since are the window's own, both the same.
# Qt 6.4 gives them without its title bar and borders, Qt 6.8 with them.
fixed_again() {
    local since min max
    since=$(sed -n '/set_maximized()/,$p' "$work/wayland.log")
    min=$(grep -oE 'set_min_size\([0-9]+, [0-9]+\)' <<<"$since" | tail -n 1)
    max=$(grep -oE 'set_max_size\([0-9]+, [0-9]+\)' <<<"$since" | tail -n 1)
    [ "${min#set_min_size}" = "${max#set_max_size}" ] &&
        case ${max#set_max_size} in
        "($client_width, $client_height)" | "($outer_w, $outer_h)") true ;;
        *) false ;;
        esac
}
if ! check "native: and fixed at $client_size again" await fixed_again; then
    sed -n '/set_maximized()/,$p' "$work/wayland.log" |
        grep -E 'set_m(ax|in)_size|xdg_toplevel[@#][0-9]+\.configure\(' | tail -n 8 | sed 's/^/      /'
fi
check "native: which leaves the program running" kill -0 "$app_pid"
pointer_away
check "native: and the window where and as large as it was" await as_placed
check "native: no protocol error" bash -c "! grep -q 'Protocol error' '$work/wayland.log'"
click_at $((outer_x + outer_w - 17)) $((outer_y + 15))
await_end 30
check "native: the close button ends the program with status 0" equal "$ended" 0

# --- An X server named beside the compositor that does not serve the program -------------------
# A DISPLAY left from another session, and an X server that refuses the program's connection
# (its cookie is not the program's): the program runs on Wayland and says nothing of the X
# platform, whose failure there is no fault of the installation.
quiet_on_wayland() { # label, DISPLAY
    # Emptied here: the program's own redirection comes when it has forked, which a wait
    # begun at once could read before.
    : >"$work/quiet.log"
    DISPLAY=$2 XAUTHORITY=/dev/null WAYLAND_DEBUG=client "$bin" >"$work/quiet.log" 2>&1 &
    app_pid=$!
    if ! check "$1: the window opens on Wayland" await grep -qF "set_title(\"$title\")" "$work/quiet.log"; then
        echo "      the program $(kill -0 "$app_pid" 2>/dev/null && echo runs || echo has ended); its log:" >&2
        tail -n 5 "$work/quiet.log" | sed 's/^/      /' >&2
    fi
    # Outside the protocol log, whose lines begin with a time stamp in brackets: what Qt, Xlib
    # or the program would say of an X server. The log's two threads write their messages in
    # pieces, so a line may also be the tail of one of those, which is not a word of anyone's.
    said=$(grep -v '^\[' "$work/quiet.log" | grep -i -E \
        'qt\.qpa|xcb|x11|xio|x server|cookie|authori[sz]|no protocol specified|could not|cannot|fail')
    if ! check "$1: not a word of the X platform" equal "$said" ""; then
        head -n 5 <<<"$said" | sed 's/^/      /'
    fi
    stop_processes "$app_pid"
    app_pid=""
}
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server takes every cookie of its file, whichever display the entry names.
xauth -f "$work/server-cookies" add :0 . "$cookie" 2>/dev/null
refusing=""
start_server refusing_pid refusing Xvfb -auth "$work/server-cookies" -nolisten tcp
xauth -f "$work/own-cookie" add "$refusing" . "$cookie" 2>/dev/null
answers() { DISPLAY=$refusing XAUTHORITY=$1 xdpyinfo >/dev/null 2>&1; }
serves_its_cookie_only() { answers "$work/own-cookie" && ! answers /dev/null; }
check "an X server that serves only its cookie's holders" await serves_its_cookie_only
quiet_on_wayland "an X server that refuses the program" "$refusing"
# Far above the numbers servers started with -displayfd take, the lowest free ones, so that no
# suite beside this one starts a server there meanwhile.
stale=9000
while [ -e "/tmp/.X11-unix/X$stale" ]; do stale=$((stale + 1)); done
quiet_on_wayland "a stale DISPLAY" ":$stale"

summary wayland
