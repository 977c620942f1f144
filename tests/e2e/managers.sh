#!/usr/bin/env bash
# The program under the window managers and compositors of the desktops learners have, as
# Debian 12 ships them, from a root made by scripts/debian-root.sh --desktops: the managers run
# inside the root, on an Xvfb of this machine or headless, while the program, the X tools and the
# checks stay here. On each: the window, its size, its place (X11), the keyboard focus at start,
# F5, F8 and F6, Ctrl+C through the real clipboard, closing, and the fixed size after the
# desktop's own maximise, fullscreen and resize requests.
# Usage: managers.sh path/to/arraydemo DESKTOP... (ARRAYDEMO_ROOT: the root's folder)
#   X11: xfwm4 kwin_x11 mutter marco metacity icewm fluxbox openbox
#   native Wayland: sway (headless), kwin_wayland and mutter_wayland (nested in an Xvfb)
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"
# shellcheck source=../../scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
# shellcheck source=probes.sh
. "$here/probes.sh"

usage="usage: managers.sh path/to/arraydemo DESKTOP..."
bin=${1:?$usage}
shift
# A run of no desktop would pass having checked nothing.
[ "$#" -gt 0 ] || { echo "$usage" >&2; exit 2; }
root=${ARRAYDEMO_ROOT:?the root made by scripts/debian-root.sh --desktops}
work=$(mktemp -d)
XVFB_PID=""
manager_pid=""
app_pid=""
spy_pid=""      # xprop, writing down the window's states
watch_groups=() # process groups of helpers, ended whole
# The managers' runtime folder, inside the root; its sockets are reached from here by path.
runtime=/run/desktop
cleanup() {
    stop_processes "$app_pid" "$spy_pid"
    stop_manager
    local group
    for group in "${watch_groups[@]}"; do
        kill -- "-$group" 2>/dev/null
    done
    stop_processes "$XVFB_PID"
    [ -n "${ARRAYDEMO_KEEP_LOGS:-}" ] && cp -r "$work" "$ARRAYDEMO_KEEP_LOGS"
    rm -rf "$work"
}
trap cleanup EXIT

# --- The desktops ------------------------------------------------------------------------------
# How each is run and reached, one line a desktop: its name, then
#   run        x11: an X manager on an Xvfb here, as x11_manager starts it; else the compositor's
#              own run (on_sway, on_kwin_wayland, on_mutter_wayland)
#   user       the manager's: root, or learner for the compositors that refuse root
#   clients    where the desktop's clients run: X, here on the Xvfb; or the compositor's Wayland
#              socket, in the root
#   shot       x: of the X screen; grim: of the compositor's output
#   keys       xdotool: through the X server; wtype: as a Wayland client
#   clipboard  xclip: on the X server; wl-paste: as a Wayland client
desktops_table='
xfwm4           x11             root     X            x     xdotool  xclip
kwin_x11        x11             root     X            x     xdotool  xclip
mutter          x11             root     X            x     xdotool  xclip
marco           x11             root     X            x     xdotool  xclip
metacity        x11             root     X            x     xdotool  xclip
icewm           x11             root     X            x     xdotool  xclip
fluxbox         x11             root     X            x     xdotool  xclip
openbox         x11             root     X            x     xdotool  xclip
sway            sway            learner  wayland-1    grim  wtype    wl-paste
kwin_wayland    kwin_wayland    learner  kwin-test    x     xdotool  wl-paste
mutter_wayland  mutter_wayland  learner  mutter-test  x     xdotool  wl-paste
'
desktop_row() { # desktop
    awk -v desktop="$1" '$1 == desktop { print; found = 1 } END { exit !found }' <<<"$desktops_table"
}
# How each X manager starts on a bare X display, and its own keys for maximise and fullscreen.
x11_manager() { # desktop; sets command and own_keys
    case $1 in
    xfwm4) command=(xfwm4 --compositor=off) own_keys=(alt+F10 alt+F11) ;;
    kwin_x11) command=(env KWIN_COMPOSE=N kwin_x11) own_keys=(super+Page_Up) ;;
    mutter) command=(mutter --x11) own_keys=(super+Up alt+F10) ;;
    marco) command=(marco --no-composite) own_keys=(alt+F10) ;;
    metacity) command=(metacity) own_keys=(alt+F10) ;;
    icewm) command=(icewm) own_keys=(alt+F10 alt+F11) ;;
    fluxbox) command=(fluxbox) own_keys=(alt+F10 alt+F11) ;;
    openbox) command=(openbox) own_keys=() ;;
    *) return 1 ;;
    esac
}

# The command that runs a program of the root, in root_cmd, with nothing of this machine's
# environment but what is given; as the manager's user where one is set (a session bus serves its
# own user only), each user's settings in a home of its own (a manager run as root leaves its
# files there).
root_command() {
    local user=() home=/root
    if [ -n "${manager_user:-}" ]; then
        user=(--userspec="$manager_user:$manager_user")
        home=/home/$manager_user
    fi
    root_cmd=(chroot "${user[@]}" "$root" /usr/bin/env -i HOME="$home"
        PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime")
}
in_root() { root_command && "${root_cmd[@]}" "$@"; }
# A user of the root's own, owner of the runtime folder, for the compositors that refuse root.
as_learner() {
    chroot "$root" useradd --create-home learner 2>/dev/null
    chown "$(chroot "$root" id -u learner):$(chroot "$root" id -g learner)" "$root$runtime"
    manager_user=learner
}
# Sets what the desktop's row says: socket, the compositor's (none on X); client, the command a
# client of the desktop runs under; shot_by, the way probes.sh takes a shot; keys and clipboard,
# the ways send_key and read_clipboard take.
reach() { # clients, shot, keys, clipboard
    client=() socket=""
    if [ "$1" != X ]; then
        socket=$1
        root_command
        client=("${root_cmd[@]}" WAYLAND_DISPLAY="$socket")
    fi
    shot_by=x_screen_shot
    [ "$2" = grim ] && shot_by=grim_shot
    keys=$3 clipboard=$4
}
# grim reads the compositor's output; the shot is cut to the client area.
grim_shot() {
    "${client[@]}" grim -g "$client_x,$client_y $client_size" "$runtime/shot.png" &&
        cp "$root$runtime/shot.png" "$work/shot.png" &&
        convert "$work/shot.png" -depth 8 "rgb:$work/client.rgb"
}
send_key() { # key, as xdotool names it
    case $keys in
    xdotool) key "$1" ;;
    wtype)
        case $1 in
        ctrl+*) "${client[@]}" wtype -M ctrl -k "${1#ctrl+}" -m ctrl ;;
        *) "${client[@]}" wtype -k "$1" ;;
        esac
        ;;
    esac
}
read_clipboard() {
    case $clipboard in
    xclip) "${client[@]}" xclip -o -selection clipboard -t UTF8_STRING ;;
    wl-paste) "${client[@]}" wl-paste -n ;;
    esac
}

# The manager in a session bus of its own, in a process group of its own, which stop_manager
# ends whole.
start_manager() { # log file, command...
    local log=$1
    shift
    root_command
    # shellcheck disable=SC2016 # expanded by the shell inside the bus
    setsid "${root_cmd[@]}" DISPLAY="${DISPLAY:-}" dbus-run-session -- \
        sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0" && exec "$@"' "$runtime/bus" "$@" \
        >"$log" 2>&1 &
    manager_pid=$!
}
# Whether a process of the group is left, a zombie aside: what reaps orphans here may not (and
# pgrep counts zombies too).
group_left() {
    ps -e -o pgid= -o stat= | awk -v group="$1" '$1 == group && $2 !~ /^Z/ { left = 1 } END { exit !left }'
}
group_gone() { ! group_left "$1"; }
stop_manager() {
    if [ -n "$manager_pid" ]; then
        kill -- "-$manager_pid" 2>/dev/null
        # The whole group ends, not only the bus's session (which ends before the manager in it):
        # the next start needs the manager's socket and binary. A group that stays (stopped, or
        # deaf to the signal) is killed; one that outlives that fails here, not at the next start.
        if ! await_for 10 group_gone "$manager_pid"; then
            kill -KILL -- "-$manager_pid" 2>/dev/null
            await_for 10 group_gone "$manager_pid" ||
                check "${name:-a desktop}: the manager's processes end" false
        fi
        # Reaped only once gone: a wait for a session that stays would hold the run for good.
        group_gone "$manager_pid" && wait "$manager_pid" 2>/dev/null
        manager_pid=""
    fi
}
# Ends what a desktop's run started, where it got to: the program, the spy on its states, the
# manager and the Xvfb.
end_desktop() {
    stop_processes "$app_pid" "$spy_pid"
    app_pid="" spy_pid=""
    stop_manager
    manager_user=""
    stop_processes "$XVFB_PID"
    XVFB_PID=""
}
# A wait the checks after it stand on. When it runs out, a FAIL names what did not come, and the
# caller ends the desktop's run there: a check further on would fail under its own name.
needed() { # what comes, then the wait
    local what=$1
    shift
    "$@" || { check "$name: $what" false; return 1; }
}
# Waits up to two minutes: a manager or compositor starting on a busy machine of two cores, with
# a software renderer, takes its time.
await_start() { await_for 120 "$@"; }

holds_listing() { # command that prints the clipboard
    "$@" >"$work/copied.txt" 2>/dev/null && cmp -s "$work/copied.txt" "$work/listing.txt"
}
expected_listing >"$work/listing.txt"

# The program's run by keys, sent, shot and read the desktop's ways.
keys_and_clipboard() {
    # Not "failed": checks.sh counts the failed checks under that name.
    local kept=0
    line_check "at start no line is highlighted" 0
    send_key F5
    line_check "F5 highlights line 6" 6
    send_key F8
    line_check "F8 steps to line 7" 7
    send_key F6
    line_check "F6 stops" 0
    send_key ctrl+c
    check "$name: Ctrl+C copies the listing byte for byte" await holds_listing read_clipboard
}
# A failed read keeps its shot and says what it read where.
line_check() { # what, line
    check "$name: $1" await_line "$2" && return
    kept=$((kept + 1))
    cp "$work/client.rgb" "$work/$name-failed-$kept.rgb"
    echo "      read line $line from the shot at $client_x,$client_y${window:+; the window now at $(xwininfo -id "$window" 2>/dev/null | origin_of | tr ' ' ,)}"
}

# --- X11 ---------------------------------------------------------------------------------------
net_state() { xprop -id "$window" _NET_WM_STATE 2>/dev/null | sed -n 's/.*= //p'; }
# Sets x, y, w, h from the client area and outer_x, outer_y, outer_w, outer_h from the frame's
# extents the manager publishes.
measure() {
    local info fl=0 fr=0 ft=0 fb=0 extents
    info=$(xwininfo -id "$window" 2>/dev/null)
    read -r x y <<<"$(origin_of <<<"$info")"
    IFS=x read -r w h <<<"$(size_of <<<"$info")"
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //; s/,//gp')
    [ -n "$extents" ] && read -r fl fr ft fb <<<"$extents"
    outer_x=$((x - fl)) outer_y=$((y - ft)) outer_w=$((w + fl + fr)) outer_h=$((h + ft + fb))
}
# As the program centres itself: its outer frame in the middle of the 1280 x 1024 desktop.
centred() {
    measure
    [ "$outer_x,$outer_y" = "$((640 - outer_w / 2)),$((512 - outer_h / 2))" ]
}
normal() {
    measure
    [ "${w}x$h" = "$client_size" ] && ! net_state | grep -qE 'FULLSCREEN|MAXIMIZED' && centred
}
above() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
not_above() { ! above; }
# The manager has handled whatever came before: it answers a request made after, to keep the
# window above others, and another to let that go. Managers take requests and keys in order.
settled() {
    wmctrl -i -r "$window" -b add,above
    await above || return 1
    wmctrl -i -r "$window" -b remove,above
    await not_above
}
after_request() { # what was asked
    if ! check "$name, $1: the manager has handled it" settled; then
        return
    fi
    if ! check "$name, $1: back at $client_size in the centre, neither maximised nor fullscreen" \
        await normal; then
        echo "      client ${w}x$h at $x,$y, frame ${outer_w}x$outer_h at $outer_x,$outer_y," \
            "state: $(net_state)" >&2
    fi
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
# Since the given line of the states written: held fullscreen, and let go at the last.
held_then_let_go() { # line
    tail -n +"$(($1 + 1))" "$work/states" | grep -q FULLSCREEN &&
        ! tail -n 1 "$work/states" | grep -q FULLSCREEN
}
on_x11() {
    local command own_keys
    x11_manager "$name"
    start_xvfb_at 1280x1024 || { check "$name: Xvfb starts" false; return; }
    start_manager "$work/$name.log" "${command[@]}"
    # A manager that loses windows fails here, not as the program's window missing.
    if ! check "$name: the manager runs" await_start manages_screen ||
        ! check "$name: the manager maps a window asked for after its start" \
            await_start maps_a_window; then
        tail -n 5 "$work/$name.log" | sed 's/^/      /'
        return
    fi
    "$bin" >"$work/$name-app.log" 2>&1 &
    app_pid=$!
    window=""
    check "$name: the window appears" await_start shows_window
    measure
    check "$name: client area $client_size" equal "${w}x$h" "$client_size"
    check "$name: framed" test "$outer_h" -gt "$h"
    check "$name: centred on the desktop, frame and all" await centred
    check "$name: the keyboard focus is the window's" await focused
    local allowed
    allowed=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/.*= //p')
    if [ -n "$allowed" ]; then
        # Some offer fullscreen to any window, whatever it asks (xfwm4, IceWM, openbox).
        check "$name: the manager offers no resize or maximise" \
            bash -c "! grep -qE 'RESIZE|MAXIMIZE' <<<'$allowed'"
    fi
    client_x=$x client_y=$y
    keys_and_clipboard

    # What the manager writes of the window's states, one line a change.
    xprop -spy -id "$window" _NET_WM_STATE >"$work/states" 2>&1 &
    spy_pid=$!
    # Listening once it has printed the state as it stands.
    needed "xprop writes down the window's states" await test -s "$work/states" || return
    wmctrl -i -r "$window" -b add,fullscreen
    after_request "an EWMH fullscreen request"
    # Where the manager held it fullscreen: asked again as soon as the window is let go, with no
    # other state written between, as a learner who presses the key twice does. Let go again.
    if grep -q FULLSCREEN "$work/states"; then
        local mark
        mark=$(wc -l <"$work/states")
        wmctrl -i -r "$window" -b add,fullscreen
        # A manager may take no notice of a request that comes as it lets go (fluxbox now and
        # then): then the request after the keys is the one to meet.
        if ! await_for 30 held_then_let_go "$mark"; then
            echo "NOTE  $name did not hold the window fullscreen when asked again at once"
        fi
        # The program has read the states written so far once it has answered a key sent after.
        send_key F5
        needed "fullscreen asked again: F5, after the states, highlights line 6" await_line 6 ||
            return
        send_key F6
        needed "fullscreen asked again: F6, after the states, stops" await_line 0 || return
        wmctrl -i -r "$window" -b add,fullscreen
        after_request "fullscreen asked again once let go"
    fi
    stop_processes "$spy_pid"
    spy_pid=""
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    after_request "an EWMH maximise request"
    xdotool windowsize "$window" 1000 700
    after_request "a resize request"
    local own
    for own in "${own_keys[@]}"; do
        xdotool windowactivate "$window" 2>/dev/null
        needed "the window active for its own key $own" await active || return
        send_key "$own"
        after_request "its own key $own"
    done

    wmctrl -i -c "$window"
    await_end 30
    check "$name: closed by the manager, the program ends with status 0" equal "$ended" 0
}

# --- Native Wayland ------------------------------------------------------------------------------
# The program's protocol log tells what the compositor asked and what it answered.
configured_since() { # line of the log to look from, "width, height"
    tail -n +"$1" "$work/wayland.log" | grep -qE "xdg_toplevel[@#][0-9]+\.configure\($2, "
}
# The last size limit it asked since the given line is its own: the size is fixed.
fixed_since() { # line of the log to look from
    tail -n +"$1" "$work/wayland.log" | grep -oE 'set_max_size\([0-9]+, [0-9]+\)' | tail -n 1 |
        grep -qF "set_max_size($client_width, $client_height)"
}
log_mark() { wc -l <"$work/wayland.log"; }
# The compositor has given the window the keyboard, as the program's log tells.
has_keyboard() { grep -qE 'wl_keyboard[@#][0-9]+\.enter\(' "$work/wayland.log"; }
# The compositor has sent the pointer into the window since the given line of the log.
pointer_in_since() { # line of the log to look from
    tail -n +"$1" "$work/wayland.log" | grep -qE 'wl_pointer[@#][0-9]+\.enter\('
}
start_on_wayland() { # the compositor's socket, as a path from here
    # Emptied here, before the checks read it: the program's own redirection comes later.
    : >"$work/wayland.log"
    DISPLAY="" WAYLAND_DISPLAY=$1 XDG_RUNTIME_DIR=$work/run WAYLAND_DEBUG=client "$bin" \
        >"$work/wayland.log" 2>&1 &
    app_pid=$!
}
mkdir -m 700 "$work/run"

# sway, headless, as wlroots runs it without a seat of its own; keys come from wtype.
sway_msg() { in_root env SWAYSOCK="$swaysock" swaymsg "$@"; }
# The program's window in sway's tree: "x y width height focused fullscreen floating", the
# client area's place on the output and the size the program gave its surface.
sway_window() {
    sway_msg -r -t get_tree 2>/dev/null | /usr/bin/python3 -c '
import json, sys
def walk(node, floating=False):
    yield node, floating
    for child in node.get("nodes", []):
        yield from walk(child, False)
    for child in node.get("floating_nodes", []):
        yield from walk(child, True)
for node, floating in walk(json.load(sys.stdin)):
    if node.get("pid") == int(sys.argv[1]):
        r, w, g = node["rect"], node["window_rect"], node["geometry"]
        print(r["x"] + w["x"], r["y"] + w["y"], g["width"], g["height"],
              int(node["focused"]), node["fullscreen_mode"], int(floating))' "$app_pid"
}
sway_floating_at_size() {
    local x y width height focused full floating
    read -r x y width height focused full floating <<<"$(sway_window)"
    [ "${width:-}x${height:-}" = "$client_size" ] && [ "${full:-}" = 0 ] && [ "${floating:-}" = 1 ]
}
sway_ready() {
    local found
    [ -S "$socket_path" ] || return 1
    found=$(find "$root$runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -printf '%f\n' | head -n 1)
    [ -n "$found" ] && swaysock=$runtime/$found && sway_msg -t get_version >/dev/null 2>&1
}
# A tile of the size given since the mark, the window in it at the program's size.
tiled_at_size() {
    configured_since "$mark" '[0-9]+, [0-9]+' && read -r x y width height focused full floating <<<"$(sway_window)" &&
        [ "$floating" = 0 ] && [ "${width}x$height" = "$client_size" ]
}
on_sway() {
    local socket_path=$root$runtime/$socket
    printf '%s\n' 'output HEADLESS-1 resolution 1280x1024 position 0 0' 'xwayland disable' \
        >"$root$runtime/sway.conf"
    DISPLAY="" start_manager "$work/sway.log" env WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$runtime/sway.conf"
    if ! check "sway: the compositor runs" await_start sway_ready; then
        tail -n 5 "$work/sway.log" | sed 's/^/      /'
        return
    fi
    # Headless sway has no keyboard until a virtual one comes, and a client that binds the
    # keyboard only then misses the keys that came with it: one stays for the whole run, asleep.
    setsid "${client[@]}" wtype -s 86400000 -k F24 &
    watch_groups+=($!)
    start_on_wayland "$socket_path"
    local x y width height focused full floating
    check "sway: the window appears, floating, $client_size" await_start sway_floating_at_size
    read -r x y width height focused full floating <<<"$(sway_window)"
    check "sway: the keyboard focus is the window's" equal "$focused" 1
    check "sway: the program has the keyboard" await has_keyboard
    client_x=$x client_y=$y
    keys_and_clipboard

    local mark
    # What mod+f does.
    mark=$(log_mark)
    sway_msg "[pid=$app_pid] fullscreen enable" >/dev/null
    check "sway, fullscreen: sway asks for the whole output" await configured_since "$mark" "1280, 1024"
    check "sway, fullscreen: the window asks to leave it and is back, floating at $client_size" \
        await sway_floating_at_size
    check "sway, fullscreen: its size fixed" await fixed_since 1
    # A tiling layout, then floating again: the tile's size stays the compositor's wish.
    mark=$(log_mark)
    sway_msg "[pid=$app_pid] floating disable" >/dev/null
    check "sway, tiled: the window keeps $client_size in its tile" await tiled_at_size
    sway_msg "[pid=$app_pid] floating enable" >/dev/null
    check "sway, floating again: at $client_size" await sway_floating_at_size
    mark=$(log_mark)
    sway_msg "[pid=$app_pid] resize set 1000 700" >/dev/null
    # sway holds a floating window to its size limits itself.
    check "sway, a resize: the window stays $client_size" sway_floating_at_size
    check "sway: its size fixed throughout" fixed_since 1

    sway_msg "[pid=$app_pid] kill" >/dev/null
    await_end 30
    check "sway: closed by the compositor, the program ends with status 0" equal "$ended" 0
}

# KWin on Wayland, nested in a window of an Xvfb, whose keyboard and pointer are KWin's. What KWin
# holds of the window comes from its scripts (KWin 5.27's API), run over D-Bus.
kwin_bus() { in_root env DBUS_SESSION_BUS_ADDRESS="$(cat "$root$runtime/bus")" "$@"; }
# A name of its own for each script, in a command substitution too.
script_name() { echo "script-$BASHPID-$RANDOM$RANDOM"; }
# JavaScript, run once in KWin with `arraydemo` the program's window; and what runs where KWin has
# no such window (yet).
kwin_script() { # JavaScript, JavaScript where there is no window
    local script
    script=$(script_name)
    printf '%s\n' "let found = false;" "for (const arraydemo of workspace.clientList()) {" \
        "  if (arraydemo.pid === $app_pid) { found = true; $1 }" "}" "if (!found) { ${2:-} }" \
        >"$root$runtime/$script.js"
    chmod 644 "$root$runtime/$script.js"
    kwin_bus dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript string:"$runtime/$script.js" string:"$script" \
        >/dev/null 2>&1 &&
        kwin_bus dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
            org.kde.kwin.Scripting.start >/dev/null 2>&1
}
# What KWin holds of the window, in held: "x y width height fullscreen resizeable maximizable
# active" of the surface, as a script prints it in KWin's log; fails at once where the script
# finds no window, so that a wait asks again rather than waits for a line that never comes.
kwin_window() {
    local tag
    tag=$(script_name)
    held=""
    kwin_script "print('$tag', arraydemo.bufferGeometry.x, arraydemo.bufferGeometry.y,
        arraydemo.bufferGeometry.width, arraydemo.bufferGeometry.height, arraydemo.fullScreen,
        arraydemo.resizeable, arraydemo.maximizable, arraydemo.active);" \
        "print('$tag', 'none');" || return 1
    await grep -q "js: $tag " "$work/kwin_wayland.log" || return 1
    held=$(sed -n "s/.*js: $tag //p" "$work/kwin_wayland.log" | tail -n 1)
    [ "$held" != none ]
}
kwin_normal() {
    local x y width height full resizeable maximizable active
    kwin_window || return 1
    read -r x y width height full resizeable maximizable active <<<"$held"
    [ "${width:-}x${height:-}" = "$client_size" ] && [ "$full" = false ] &&
        [ "$resizeable" = false ] && [ "$maximizable" = false ]
}
# Whether a compositor nested in the Xvfb has its socket; if not, says so with its log's last
# lines.
nested_compositor_runs() { # desktop, socket, log
    check "$1: the compositor runs" await_start test -S "$root$runtime/$2" && return 0
    tail -n 5 "$3" | sed 's/^/      /'
    return 1
}
# Each question given 2 s, so that a busy KWin is asked again rather than waited for.
kwin_answers() {
    kwin_bus dbus-send --session --print-reply --reply-timeout=2000 --dest=org.kde.KWin \
        /Scripting org.kde.kwin.Scripting.isScriptLoaded string:none >/dev/null 2>&1
}
kwin_up() { test -S "$root$runtime/$socket" && kwin_answers; }
kwin_report() {
    kill -0 "$manager_pid" 2>/dev/null || echo "      KWin's session has ended"
    test -S "$root$runtime/$socket" || echo "      no socket $socket"
    echo "      the bus $(cat "$root$runtime/bus" 2>&1) has:"
    kwin_bus dbus-send --session --print-reply --reply-timeout=5000 --dest=org.freedesktop.DBus \
        / org.freedesktop.DBus.ListNames 2>&1 | grep -o '"[^"]*"' | tr '\n' ' ' | sed 's/^/      /'
    echo
    tail -n 20 "$work/kwin_wayland.log" | sed 's/^/      /'
}
on_kwin_wayland() {
    start_xvfb_at 1280x1024 || { check "kwin_wayland: Xvfb starts" false; return; }
    # Debian gives kwin_wayland the capability to raise its own priority, which the root's user
    # cannot be given here: a copy without it runs.
    start_manager "$work/kwin_wayland.log" env QT_LOGGING_RULES='js=true;kwin_scripting=true' \
        sh -c 'cp /usr/bin/kwin_wayland /tmp/kwin_wayland && exec /tmp/kwin_wayland "$@"' sh \
        --x11-display "$DISPLAY" --socket "$socket" --width 1280 --height 1024 --no-lockscreen
    if ! check "kwin_wayland: KWin runs and answers on its bus" await_start kwin_up; then
        kwin_report
        return
    fi
    start_on_wayland "$root$runtime/$socket"
    local x y width height full resizeable maximizable active held
    check "kwin_wayland: the window appears, fixed at $client_size" await_start kwin_normal
    needed "KWin tells what it holds of the window" kwin_window || return
    read -r x y width height full resizeable maximizable active <<<"$held"
    check "kwin_wayland: it is the active window" equal "$active" true
    check "kwin_wayland: the program has the keyboard" await has_keyboard
    # KWin's output is the Xvfb's one window, at its corner; the keys go where the pointer is.
    client_x=$x client_y=$y
    xdotool mousemove 5 5
    keys_and_clipboard

    local mark
    # What the window menu's Fullscreen does.
    mark=$(log_mark)
    kwin_script "arraydemo.fullScreen = true;"
    check "kwin_wayland, fullscreen: KWin asks for the whole output" \
        await configured_since "$mark" "1280, 1024"
    if ! check "kwin_wayland, fullscreen: the window asks to leave it and is back, fixed at $client_size" \
        await kwin_normal; then
        kwin_window
        echo "      KWin holds: $held" >&2
    fi
    check "kwin_wayland, fullscreen: its size fixed" await fixed_since 1
    kwin_script "arraydemo.frameGeometry = { x: 10, y: 10, width: 1000, height: 700 };"
    check "kwin_wayland, a resize by script: the window stays $client_size" await kwin_normal

    kwin_script "arraydemo.closeWindow();"
    await_end 30
    check "kwin_wayland: closed by KWin, the program ends with status 0" equal "$ended" 0
}

# mutter as GNOME's Wayland compositor, nested in an Xvfb whose keyboard and pointer are its own.
# It draws no title bars: Qt draws its own, 30 px high with 3 px borders, with a maximise button
# whatever the window asks.
# The window's outer box: "width height left top", where the desktop differs from its picture
# without the window, mutter's background (whose gradient it draws a little differently each
# time).
outer_box() {
    import -window root -depth 8 "$work/desktop.png" 2>/dev/null &&
        convert "$work/desktop.png" "$work/background.png" -compose difference -composite \
            -colorspace gray -threshold 5% -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+'
}
# The background as mutter has drawn it, once two pictures a moment apart agree.
drawn() {
    import -window root -depth 8 "$work/background.png" && sleep 0.5 &&
        import -window root -depth 8 "$work/again.png" &&
        [ "$(compare -metric AE "$work/background.png" "$work/again.png" null: 2>&1)" = 0 ]
}
framed_by_qt() { placed=$(outer_box) && [ "${placed% * *}" = "817 595" ]; }
as_placed() { [ "$(outer_box)" = "$placed" ]; }
# Clicks a point of the screen once the program has the pointer there.
click_on_window() { # x, y, what is there
    local mark
    mark=$(log_mark)
    xdotool mousemove "$1" "$2"
    needed "the pointer on $3" await pointer_in_since "$mark" || return 1
    xdotool click 1
}
on_mutter_wayland() {
    start_xvfb_at 1280x1024 || { check "mutter_wayland: Xvfb starts" false; return; }
    start_manager "$work/mutter.log" env MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1024 \
        mutter --nested --wayland --no-x11 --wayland-display "$socket"
    nested_compositor_runs mutter_wayland "$socket" "$work/mutter.log" || return
    xdotool mousemove 1275 1019
    check "mutter_wayland: the desktop drawn" await drawn
    start_on_wayland "$root$runtime/$socket"
    local placed="" outer_w outer_h outer_x outer_y
    check "mutter_wayland: the window appears, 817 x 595 with Qt's title bar" await_start framed_by_qt
    read -r outer_w outer_h outer_x outer_y <<<"$placed"
    check "mutter_wayland: fixed at $client_size" bash -c \
        "grep -q 'set_min_size($client_width, $client_height)' '$work/wayland.log' && grep -q 'set_max_size($client_width, $client_height)' '$work/wayland.log'"
    check "mutter_wayland: the program has the keyboard" await has_keyboard
    client_x=$((outer_x + 3)) client_y=$((outer_y + 30))
    keys_and_clipboard

    # Qt's maximise button: mutter fills the desktop, the window asks to be normal again.
    local mark
    mark=$(log_mark)
    click_on_window $((outer_x + outer_w - 40)) $((outer_y + 15)) "Qt's maximise button" || return
    xdotool mousemove 1275 1019
    check "mutter_wayland, maximise: mutter asks for the whole desktop" \
        await configured_since "$mark" "1280, 10[0-9][0-9]"
    check "mutter_wayland, maximise: the window is back where and as large as it was" await as_placed
    check "mutter_wayland, maximise: its size fixed again" await fixed_since "$mark"
    check "mutter_wayland: no protocol error" bash -c "! grep -q 'Protocol error' '$work/wayland.log'"
    click_on_window $((outer_x + outer_w - 17)) $((outer_y + 15)) "Qt's close button" || return
    await_end 30
    check "mutter_wayland: Qt's close button ends the program with status 0" equal "$ended" 0
}

for desktop in "$@"; do
    # Each desktop in a runtime folder of its own, as a new session has: a file that one manager's
    # user left there (its bus's address) is not another user's to overwrite.
    rm -rf "$root$runtime"
    mkdir -m 700 "$root$runtime"
    manager_user="" window=""
    if ! row=$(desktop_row "$desktop"); then
        check "a desktop this suite knows: $desktop" false
        continue
    fi
    read -r name run runs_as clients shot keys clipboard <<<"$row"
    [ "$runs_as" = learner ] && as_learner
    reach "$clients" "$shot" "$keys" "$clipboard"
    "on_$run"
    end_desktop
done
summary managers
