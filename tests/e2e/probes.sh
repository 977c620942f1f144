# shellcheck shell=bash
# Sourced by the end-to-end scripts of both builds: the window's title, probe points from its
# layout, and key events, clicks and pixel reads of its client area. Needs $work, and $client_x,
# $client_y: where the client area stands on the X screen. A point is "x y", one word or two, in
# the layout's pixels: where the window is drawn at a scale ($scale, in per cent; the client
# size then is the one the window has), each point is read and clicked at the device pixel that
# holds the middle of that layout pixel.

# shellcheck source=../../scripts/await.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/await.sh"

# shellcheck disable=SC2034 # the title is for the scripts that source this file
title='Ввод и вывод одномерного массива, сумма элементов массива'

# A screenshot of the window's client area, kept as raw RGB for quick probes: of the X screen,
# or by the command shot_by names, for a display that is no X server.
shot() { "${shot_by:-x_screen_shot}"; }
x_screen_shot() {
    import -window root -crop "$client_size+${client_x:?}+${client_y:?}" +repage -depth 8 \
        "rgb:${work:?}/client.rgb"
}
scale=100
# A coordinate of the layout at the scale.
at_scale() { echo $(((2 * $1 + 1) * scale / 200)); }
# The colour at a point of the client area in the last shot, as "r,g,b".
pixel() { # point
    local x y
    read -r x y <<<"$*"
    x=$(at_scale "$x")
    y=$(at_scale "$y")
    od -An -tu1 -j $(((y * client_width + x) * 3)) -N3 "$work/client.rgb" | awk '{print $1 "," $2 "," $3}'
}
# The program's visible window, in $window once it has one.
shows_window() { # the command that runs an X client, if not here
    window=$("$@" xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
    [ -n "$window" ]
}
# From xwininfo's report on standard input: the window's origin on the X screen, as "x y", and
# its size, as "WIDTHxHEIGHT".
origin_of() { awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'; }
size_of() { awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
# The buttons along one row of a title bar, from an image of that row on standard input (any
# format ImageMagick reads): the runs of pixels that differ from the row's first, the bar's own.
title_bar_buttons() {
    convert - -depth 8 txt:- | awk 'NR == 2 { bar = $3 }
        NR > 1 { if ($3 != bar) { if (!inside) runs++; inside = 1 } else inside = 0 }
        END { print runs + 0 }'
}
# Waits up to the given seconds for the program, $app_pid, to end and sets ended to its exit
# status, or to "running". Never in a command substitution: only this shell can wait for its own
# child.
# shellcheck disable=SC2034 # ended is for the caller
await_end() { # seconds
    ended=running
    if await_for "$1" gone "$app_pid"; then
        wait "$app_pid"
        ended=$?
        app_pid=""
    fi
}
gone() { ! kill -0 "$1" 2>/dev/null; }
# Asks an X window manager to resize the window to 1000 x 700 and waits up to 30 s until the
# manager has answered, with the window's configuration changed or (as ICCCM has a manager that
# refuses do) restated, and the window has the size given. A manager may grant the request
# first: the window then asks for its own size back.
resized_back() { # window, "WIDTHxHEIGHT", the command that runs an X client (empty: here)
    local window=$1 want=$2 run=${3:-} watcher status=0
    $run xev -id "$window" -event structure -event property >"$work/configure.log" 2>&1 &
    watcher=$!
    # xev listens once it reports a property set after it started.
    await_for 30 xev_listens "$window" "$run" || status=1
    $run xdotool windowsize "$window" 1000 700
    if ! await_for 30 configured_at "$window" "$want" "$run"; then
        grep -q ConfigureNotify "$work/configure.log" || echo "      no answer from the manager" >&2
        status=1
    fi
    stop_processes "$watcher"
    return "$status"
}
xev_listens() { # window, the command that runs an X client
    $2 xprop -id "$1" -f _ARRAYDEMO_PROBE 8s -set _ARRAYDEMO_PROBE 1
    grep -q PropertyNotify "$work/configure.log"
}
configured_at() { # window, "WIDTHxHEIGHT", the command that runs an X client
    grep -q ConfigureNotify "$work/configure.log" && [ "$($3 xwininfo -id "$1" | size_of)" = "$2" ]
}
# Real key events and clicks through the X server.
key() { xdotool key --delay 30 "$@"; sleep 0.15; }
click() { # point
    local x y
    read -r x y <<<"$*"
    x=$(at_scale "$x")
    y=$(at_scale "$y")
    # Without --sync, which waits for a motion that never comes when the pointer is there already.
    xdotool mousemove $((client_x + x)) $((client_y + y))
    sleep 0.1
    xdotool click 1
    sleep 0.2
}

# shellcheck disable=SC2034 # the colours and probe points are for the scripts that source this file
{
    # The client area at 96 dpi.
    client_width=811
    client_height=562
    client_size=${client_width}x${client_height}
    yellow=255,255,0
    white=255,255,255
    orange=255,194,128
    # Probe points, from the layout: the right margin of listing line n, the lower left of each box.
    tops=(0 -3 28 60 92 124 156 187 219 251 283 315 346 378 410 442 474)
    cell_lefts=(0 6 92 179 265 352)
    xx_at="$((360 + 6 + 4 + 4)) $((157 + 31 + 76))"
    sum_at="$((360 + 97 + 4 + 4)) $((157 + 31 + 76))"
    memo_at="$((360 + 1 + 1 + 200)) $((280 + 26 + 150))"
}
line_at() { echo "340 $((tops[$1] + 16))"; }
cell_at() { echo "$((360 + 6 + cell_lefts[$1] + 4)) $((11 + 30 + 76))"; }
button_at() { # left, width of a button in the bar
    echo "$(($1 + $2 / 2)) $((509 + 6 + 21))"
}

# The highlighted listing line in the last shot: 0 for none, -1 when not one yellow and the
# rest white. Reads the column of the lines' right margins in one go.
highlighted() {
    local rows="" n
    for n in $(seq 1 16); do
        rows="$rows $(at_scale $((tops[n] + 16)))"
    done
    convert -size "$client_size" -depth 8 "rgb:$work/client.rgb" \
        -crop "1x$client_height+$(at_scale 340)+0" +repage \
        "rgb:$work/column.rgb"
    od -An -tu1 -v -w3 "$work/column.rgb" | awk -v rows="$rows" '
        BEGIN { n = split(rows, want, " "); for (i = 1; i <= n; i++) line[want[i] + 1] = i }
        (NR in line) { colour[line[NR]] = $1 "," $2 "," $3 }
        END {
            found = 0
            for (i = 1; i <= n; i++) {
                if (colour[i] == "255,255,0" && found == 0) { found = i }
                else if (colour[i] != "255,255,255") { print -1; exit }
            }
            print found
        }'
}

# Waits for the highlight to reach one of the given lines, however slowly a busy machine takes
# the shots; the line it stands at is left in $line.
await_line() { # line...
    line=""
    await line_is "$@"
}
line_is() { # line...
    shot
    line=$(highlighted)
    case " $* " in *" $line "*) return 0 ;; esac
    return 1
}

# A rectangle of the last shot, in the layout's pixels, written as the image named (rgb:- for
# raw bytes on standard output).
region() { # left top width height image
    convert -size "$client_size" -depth 8 "rgb:$work/client.rgb" \
        -crop "$(($3 * scale / 100))x$(($4 * scale / 100))+$(at_scale "$1")+$(at_scale "$2")" +repage \
        "$5"
}
# A fingerprint of a rectangle of the last shot, to tell when a button's look changes.
region_sum() { region "$@" rgb:- | md5sum; } # left top width height
# Next, as the shot shows it: disabled in an automatic run, enabled in a manual one.
next_button() { region_sum 97 515 75 43; }
# Waits for Next to look other than the given fingerprint: the click that changes the mode has
# been handled, whenever a busy machine gets to it.
await_next_changed() { await next_changed "$1"; }
next_changed() { # fingerprint
    shot
    [ "$(next_button)" != "$1" ]
}

# The listing as the clipboard receives it: tests/listing.txt, the one the suites also carry.
expected_listing() {
    cat "$(dirname "${BASH_SOURCE[0]}")/../listing.txt"
}
