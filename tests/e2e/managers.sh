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

# The X screen's shot, which the desktops on X and the nested compositors take; sway's is its own.
eval "x_shot() $(declare -f shot | tail -n +2)"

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
watch_groups=() # process groups of helpers, ended whole
# The managers' runtime folder, inside the root; its sockets are reached from here by path.
runtime=/run/desktop
cleanup() {
    stop_processes "$app_pid"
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

# A command of the root, with nothing of this machine's environment but what is given.
# Each user's settings in a home of its own: a manager run as root leaves its files there.
home_of() { if [ -n "${manager_user:-}" ]; then echo "/home/$manager_user"; else echo /root; fi; }
# As the manager's user where one is set: a session bus serves its own user only.
in_root() {
    local user=()
    [ -n "${manager_user:-}" ] && user=(--userspec="$manager_user:$manager_user")
    chroot "${user[@]}" "$root" /usr/bin/env -i HOME="$(home_of)" \
        PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime" "$@"
}
# A user of the root's own, owner of the runtime folder, for the compositors that refuse root.
as_learner() {
    chroot "$root" useradd --create-home learner 2>/dev/null
    chown "$(chroot "$root" id -u learner):$(chroot "$root" id -g learner)" "$root$runtime"
    manager_user=learner
}
# The manager in a session bus of its own, in a process group of its own, which stop_manager
# ends whole.
start_manager() { # log file, command...
    local log=$1
    shift
    local user=()
    [ -n "${manager_user:-}" ] && user=(--userspec="$manager_user:$manager_user")
    # shellcheck disable=SC2016 # expanded by the shell inside the bus
    setsid chroot "${user[@]}" "$root" /usr/bin/env -i HOME="$(home_of)" \
        PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime" \
        DISPLAY="${DISPLAY:-}" dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0" && exec "$@"' \
        "$runtime/bus" "$@" >"$log" 2>&1 &
    manager_pid=$!
}
# Whether a process of the group is left, a zombie aside: what reaps orphans here may not.
# shellcheck disable=SC2009 # pgrep counts zombies too
group_left() { ps -o stat= --pgid "$1" 2>/dev/null | grep -q -v '^Z'; }
group_gone() { ! group_left "$1"; }
stop_manager() {
    if [ -n "$manager_pid" ]; then
        kill -- "-$manager_pid" 2>/dev/null
        wait "$manager_pid" 2>/dev/null
        # The bus's session ends before the manager in it, whose socket and binary the next
        # start needs.
        await_for 10 group_gone "$manager_pid" || kill -KILL -- "-$manager_pid" 2>/dev/null
        manager_pid=""
    fi
}
holds_listing() { # command that prints the clipboard
    "$@" >"$work/copied.txt" 2>/dev/null && cmp -s "$work/copied.txt" "$work/listing.txt"
}
expected_listing >"$work/listing.txt"

# The program's run by keys, the shots taken by the desktop's own shot().
keys_and_clipboard() { # desktop, the command that sends one key, the one that prints the clipboard
    local name=$1 send=$2 paste=$3 failed=0
    # A failed read keeps its shot and says what it read where.
    line_check() { # what, line
        check "$name: $1" await_line "$2" && return
        failed=$((failed + 1))
        cp "$work/client.rgb" "$work/$name-failed-$failed.rgb"
        echo "      read line $line from the shot at $client_x,$client_y${window:+; the window now at $(xwininfo -id "$window" 2>/dev/null | origin_of | tr ' ' ,)}"
    }
    line_check "at start no line is highlighted" 0
    $send F5
    line_check "F5 highlights line 6" 6
    $send F8
    line_check "F8 steps to line 7" 7
    $send F6
    line_check "F6 stops" 0
    $send ctrl+c
    check "$name: Ctrl+C copies the listing byte for byte" await holds_listing "$paste"
}

# --- X11 ---------------------------------------------------------------------------------------
# How each manager starts on a bare X display, and its own keys for maximise and fullscreen.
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
# The manager has handled whatever came before: it answers a request made after, to keep the
# window above others, and another to let that go. Managers take requests and keys in order.
settled() {
    wmctrl -i -r "$window" -b add,above
    await bash -c "xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
    wmctrl -i -r "$window" -b remove,above
    await bash -c "! xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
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
on_x11() { # desktop
    name=$1
    local command own_keys
    x11_manager "$name"
    start_xvfb_at 1280x1024 || { check "$name: Xvfb starts" false; return; }
    start_manager "$work/$name.log" "${command[@]}"
    if ! check "$name: the manager runs" await_start bash -c \
        "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"; then
        tail -n 5 "$work/$name.log" | sed 's/^/      /'
        stop_manager
        stop_processes "$XVFB_PID"
        return
    fi
    "$bin" >"$work/$name-app.log" 2>&1 &
    app_pid=$!
    window=""
    find_window() { window=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1); [ -n "$window" ]; }
    check "$name: the window appears" await_start find_window
    measure
    check "$name: client area $client_size" equal "${w}x$h" "$client_size"
    check "$name: framed" test "$outer_h" -gt "$h"
    check "$name: centred on the desktop, frame and all" await centred
    focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
    check "$name: the keyboard focus is the window's" await focused
    local allowed
    allowed=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/.*= //p')
    if [ -n "$allowed" ]; then
        # Some offer fullscreen to any window, whatever it asks (xfwm4, IceWM, openbox).
        check "$name: the manager offers no resize or maximise" \
            bash -c "! grep -qE 'RESIZE|MAXIMIZE' <<<'$allowed'"
    fi
    client_x=$x client_y=$y
    shot() { x_shot; }
    send_key() { key "$1"; }
    x_clipboard() { xclip -o -selection clipboard -t UTF8_STRING; }
    keys_and_clipboard "$name" send_key x_clipboard

    # What the manager writes of the window's states, one line a change.
    xprop -spy -id "$window" _NET_WM_STATE >"$work/states" 2>&1 &
    local spy=$!
    # Listening once it has printed the state as it stands.
    await test -s "$work/states"
    wmctrl -i -r "$window" -b add,fullscreen
    after_request "an EWMH fullscreen request"
    # Where the manager held it fullscreen: asked again as soon as the window is let go, with no
    # other state written between, as a learner who presses the key twice does. Let go again.
    if grep -q FULLSCREEN "$work/states"; then
        local mark
        mark=$(wc -l <"$work/states")
        wmctrl -i -r "$window" -b add,fullscreen
        held_then_let_go() {
            tail -n +"$((mark + 1))" "$work/states" | grep -q FULLSCREEN &&
                ! tail -n 1 "$work/states" | grep -q FULLSCREEN
        }
        await held_then_let_go
        # The program has read the states written so far once it has answered a key sent after.
        key F5
        await_line 6
        key F6
        await_line 0
        wmctrl -i -r "$window" -b add,fullscreen
        after_request "fullscreen asked again once let go"
    fi
    kill "$spy" 2>/dev/null
    wait "$spy" 2>/dev/null
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    after_request "an EWMH maximise request"
    xdotool windowsize "$window" 1000 700
    after_request "a resize request"
    local own
    for own in "${own_keys[@]}"; do
        xdotool windowactivate --sync "$window" 2>/dev/null
        key "$own"
        after_request "its own key $own"
    done

    wmctrl -i -c "$window"
    await_end 30
    check "$name: closed by the manager, the program ends with status 0" equal "$ended" 0
    stop_processes "$app_pid"
    app_pid=""
    stop_manager
    stop_processes "$XVFB_PID"
    XVFB_PID=""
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
# Waits up to two minutes: a compositor starting on a busy machine of two cores, with a software
# renderer, takes its time.
await_start() { await_for 120 "$@"; }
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
on_sway() {
    name=sway
    local socket_path
    printf '%s\n' 'output HEADLESS-1 resolution 1280x1024 position 0 0' 'xwayland disable' \
        >"$root$runtime/sway.conf"
    # sway refuses to run as root.
    as_learner
    DISPLAY="" start_manager "$work/sway.log" env WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$runtime/sway.conf"
    socket_path=$root$runtime/wayland-1
    sway_ready() {
        local found
        [ -S "$socket_path" ] || return 1
        found=$(find "$root$runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -printf '%f\n' | head -n 1)
        [ -n "$found" ] && swaysock=$runtime/$found && sway_msg -t get_version >/dev/null 2>&1
    }
    if ! check "sway: the compositor runs" await_start sway_ready; then
        tail -n 5 "$work/sway.log" | sed 's/^/      /'
        stop_manager
        return
    fi
    # Headless sway has no keyboard until a virtual one comes, and a client that binds the
    # keyboard only then misses the keys that came with it: one stays for the whole run, asleep.
    setsid bash -c "$(declare -f in_root home_of); $(declare -p root runtime manager_user); in_root env WAYLAND_DISPLAY=wayland-1 wtype -s 86400000 -k F24" &
    watch_groups+=($!)
    start_on_wayland "$socket_path"
    local x y width height focused full floating
    check "sway: the window appears, floating, $client_size" await_start sway_floating_at_size
    read -r x y width height focused full floating <<<"$(sway_window)"
    check "sway: the keyboard focus is the window's" equal "$focused" 1
    check "sway: the program has the keyboard" await has_keyboard
    client_x=$x client_y=$y
    # grim reads sway's output; the shot is cut to the client area.
    shot() {
        in_root env WAYLAND_DISPLAY=wayland-1 grim -g "$client_x,$client_y $client_size" "$runtime/shot.png" &&
            cp "$root$runtime/shot.png" "$work/shot.png" &&
            convert "$work/shot.png" -depth 8 "rgb:$work/client.rgb"
    }
    send_key() {
        case $1 in
        ctrl+*) in_root env WAYLAND_DISPLAY=wayland-1 wtype -M ctrl -k "${1#ctrl+}" -m ctrl ;;
        *) in_root env WAYLAND_DISPLAY=wayland-1 wtype -k "$1" ;;
        esac
        sleep 0.15
    }
    sway_clipboard() { in_root env WAYLAND_DISPLAY=wayland-1 wl-paste -n; }
    keys_and_clipboard sway send_key sway_clipboard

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
    tiled_at_size() {
        configured_since "$mark" '[0-9]+, [0-9]+' && read -r x y width height focused full floating <<<"$(sway_window)" &&
            [ "$floating" = 0 ] && [ "${width}x$height" = "$client_size" ]
    }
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
    stop_processes "$app_pid"
    app_pid=""
    stop_manager
    manager_user=""
}

# KWin on Wayland, nested in a window of an Xvfb, whose keyboard and pointer are KWin's. What KWin
# holds of the window comes from its scripts (KWin 5.27's API), run over D-Bus.
kwin_bus() { in_root env DBUS_SESSION_BUS_ADDRESS="$(cat "$root$runtime/bus")" "$@"; }
# A name of its own for each script, in a command substitution too.
script_name() { echo "script-$BASHPID-$RANDOM$RANDOM"; }
kwin_script() { # JavaScript, run once in KWin with `arraydemo` the program's window
    local script
    script=$(script_name)
    printf '%s\n' "for (const arraydemo of workspace.clientList()) {" \
        "  if (arraydemo.pid === $app_pid) { $1 }" "}" >"$root$runtime/$script.js"
    chmod 644 "$root$runtime/$script.js"
    kwin_bus dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript string:"$runtime/$script.js" string:"$script" \
        >/dev/null 2>&1 &&
        kwin_bus dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
            org.kde.kwin.Scripting.start >/dev/null 2>&1
}
# What KWin holds of the window: "x y width height fullscreen resizeable maximizable active"
# of the surface, as a script prints it in KWin's log.
kwin_window() {
    local tag
    tag=$(script_name)
    kwin_script "print('$tag', arraydemo.bufferGeometry.x, arraydemo.bufferGeometry.y,
        arraydemo.bufferGeometry.width, arraydemo.bufferGeometry.height, arraydemo.fullScreen,
        arraydemo.resizeable, arraydemo.maximizable, arraydemo.active);" || return 1
    await grep -q "js: $tag " "$work/kwin_wayland.log" || return 1
    sed -n "s/.*js: $tag //p" "$work/kwin_wayland.log" | tail -n 1
}
kwin_normal() {
    local x y width height full resizeable maximizable active
    read -r x y width height full resizeable maximizable active <<<"$(kwin_window)"
    [ "${width:-}x${height:-}" = "$client_size" ] && [ "$full" = false ] &&
        [ "$resizeable" = false ] && [ "$maximizable" = false ]
}
# Ends the program, the nested compositor and its Xvfb.
end_nested() {
    stop_processes "$app_pid"
    app_pid=""
    stop_manager
    manager_user=""
    stop_processes "$XVFB_PID"
    XVFB_PID=""
}
# Whether a compositor nested in the Xvfb has its socket; if not, says so with its log's last
# lines and ends it and the Xvfb.
nested_compositor_runs() { # desktop, socket, log
    check "$1: the compositor runs" await_start test -S "$root$runtime/$2" && return 0
    tail -n 5 "$3" | sed 's/^/      /'
    end_nested
    return 1
}
on_kwin_wayland() {
    name=kwin_wayland
    start_xvfb_at 1280x1024 || { check "kwin_wayland: Xvfb starts" false; return; }
    as_learner
    # Debian gives kwin_wayland the capability to raise its own priority, which the root's user
    # cannot be given here: a copy without it runs.
    start_manager "$work/kwin_wayland.log" env QT_LOGGING_RULES='js=true;kwin_scripting=true' \
        sh -c 'cp /usr/bin/kwin_wayland /tmp/kwin_wayland && exec /tmp/kwin_wayland "$@"' sh \
        --x11-display "$DISPLAY" --socket kwin-test --width 1280 --height 1024 --no-lockscreen
    # Each question given 2 s, so that a busy KWin is asked again rather than waited for.
    kwin_answers() {
        kwin_bus dbus-send --session --print-reply --reply-timeout=2000 --dest=org.kde.KWin \
            /Scripting org.kde.kwin.Scripting.isScriptLoaded string:none >/dev/null 2>&1
    }
    kwin_up() { test -S "$root$runtime/kwin-test" && kwin_answers; }
    kwin_report() {
        kill -0 "$manager_pid" 2>/dev/null || echo "      KWin's session has ended"
        test -S "$root$runtime/kwin-test" || echo "      no socket kwin-test"
        echo "      the bus $(cat "$root$runtime/bus" 2>&1) has:"
        kwin_bus dbus-send --session --print-reply --reply-timeout=5000 --dest=org.freedesktop.DBus \
            / org.freedesktop.DBus.ListNames 2>&1 | grep -o '"[^"]*"' | tr '\n' ' ' | sed 's/^/      /'
        echo
        tail -n 20 "$work/kwin_wayland.log" | sed 's/^/      /'
    }
    if ! check "kwin_wayland: KWin runs and answers on its bus" await_start kwin_up; then
        kwin_report
        end_nested
        return
    fi
    start_on_wayland "$root$runtime/kwin-test"
    local x y width height full resizeable maximizable active
    check "kwin_wayland: the window appears, fixed at $client_size" await_start kwin_normal
    read -r x y width height full resizeable maximizable active <<<"$(kwin_window)"
    check "kwin_wayland: it is the active window" equal "$active" true
    check "kwin_wayland: the program has the keyboard" await has_keyboard
    # KWin's output is the Xvfb's one window, at its corner; the keys go where the pointer is.
    client_x=$x client_y=$y
    xdotool mousemove 5 5
    shot() { x_shot; }
    send_key() { key "$1"; }
    kwin_clipboard() { in_root env WAYLAND_DISPLAY=kwin-test wl-paste -n; }
    keys_and_clipboard kwin_wayland send_key kwin_clipboard

    local mark
    # What the window menu's Fullscreen does.
    mark=$(log_mark)
    kwin_script "arraydemo.fullScreen = true;"
    check "kwin_wayland, fullscreen: KWin asks for the whole output" \
        await configured_since "$mark" "1280, 1024"
    if ! check "kwin_wayland, fullscreen: the window asks to leave it and is back, fixed at $client_size" \
        await kwin_normal; then
        echo "      KWin holds: $(kwin_window)" >&2
    fi
    check "kwin_wayland, fullscreen: its size fixed" await fixed_since 1
    kwin_script "arraydemo.frameGeometry = { x: 10, y: 10, width: 1000, height: 700 };"
    check "kwin_wayland, a resize by script: the window stays $client_size" await kwin_normal

    kwin_script "arraydemo.closeWindow();"
    await_end 30
    check "kwin_wayland: closed by KWin, the program ends with status 0" equal "$ended" 0
    end_nested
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
on_mutter_wayland() {
    name=mutter_wayland
    start_xvfb_at 1280x1024 || { check "mutter_wayland: Xvfb starts" false; return; }
    as_learner
    start_manager "$work/mutter.log" env MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1024 \
        mutter --nested --wayland --no-x11 --wayland-display mutter-test
    nested_compositor_runs mutter_wayland mutter-test "$work/mutter.log" || return
    xdotool mousemove 1275 1019
    # The background as mutter has drawn it, once two pictures a moment apart agree.
    drawn() {
        import -window root -depth 8 "$work/background.png" && sleep 0.5 &&
            import -window root -depth 8 "$work/again.png" &&
            [ "$(compare -metric AE "$work/background.png" "$work/again.png" null: 2>&1)" = 0 ]
    }
    check "mutter_wayland: the desktop drawn" await drawn
    start_on_wayland "$root$runtime/mutter-test"
    local placed="" outer_w outer_h outer_x outer_y
    framed_by_qt() { placed=$(outer_box) && [ "${placed% * *}" = "817 595" ]; }
    check "mutter_wayland: the window appears, 817 x 595 with Qt's title bar" await_start framed_by_qt
    read -r outer_w outer_h outer_x outer_y <<<"$placed"
    check "mutter_wayland: fixed at $client_size" bash -c \
        "grep -q 'set_min_size($client_width, $client_height)' '$work/wayland.log' && grep -q 'set_max_size($client_width, $client_height)' '$work/wayland.log'"
    check "mutter_wayland: the program has the keyboard" await has_keyboard
    client_x=$((outer_x + 3)) client_y=$((outer_y + 30))
    shot() { x_shot; }
    send_key() { key "$1"; }
    mutter_clipboard() { in_root env WAYLAND_DISPLAY=mutter-test wl-paste -n; }
    keys_and_clipboard mutter_wayland send_key mutter_clipboard

    # Qt's maximise button: mutter fills the desktop, the window asks to be normal again.
    local mark
    mark=$(log_mark)
    xdotool mousemove $((outer_x + outer_w - 40)) $((outer_y + 15))
    sleep 0.2
    xdotool click 1
    xdotool mousemove 1275 1019
    check "mutter_wayland, maximise: mutter asks for the whole desktop" \
        await configured_since "$mark" "1280, 10[0-9][0-9]"
    as_placed() { [ "$(outer_box)" = "$placed" ]; }
    check "mutter_wayland, maximise: the window is back where and as large as it was" await as_placed
    check "mutter_wayland, maximise: its size fixed again" await fixed_since "$mark"
    check "mutter_wayland: no protocol error" bash -c "! grep -q 'Protocol error' '$work/wayland.log'"
    xdotool mousemove $((outer_x + outer_w - 17)) $((outer_y + 15))
    sleep 0.2
    xdotool click 1
    await_end 30
    check "mutter_wayland: Qt's close button ends the program with status 0" equal "$ended" 0
    end_nested
}

for desktop in "$@"; do
    # Each desktop in a runtime folder of its own, as a new session has: a file that one manager's
    # user left there (its bus's address) is not another user's to overwrite.
    rm -rf "$root$runtime"
    mkdir -m 700 "$root$runtime"
    manager_user="" window=""
    if x11_manager "$desktop"; then
        on_x11 "$desktop"
    elif [ "$desktop" = sway ]; then
        on_sway
    elif [ "$desktop" = kwin_wayland ]; then
        on_kwin_wayland
    elif [ "$desktop" = mutter_wayland ]; then
        on_mutter_wayland
    else
        check "a desktop this suite knows: $desktop" false
    fi
done
summary managers
