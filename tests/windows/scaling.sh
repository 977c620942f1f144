#!/usr/bin/env bash
# The Windows program under Wine at 100, 125, 150, 175 and 200 % (the prefix's LogPixels at 96,
# 120, 144, 168 and 192), on an X display and in a prefix of its own whose desktop holds the window at
# 200 %: the client area is the layout's 811 x 562 times the scale, the layout's probe points land
# on the colours they have at 100 %, the buttons' pictures are those drawn at the scale rather
# than the 100 % ones enlarged, and the keyboard, the keys and the clipboard work as at 100 %.
# Usage: scaling.sh arraydemo.exe probe.exe glyphs.exe
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"
# shellcheck source=../e2e/probes.sh
. "$here/../e2e/probes.sh"
# shellcheck source=winprobe.sh
. "$here/winprobe.sh"
# shellcheck source=../../scripts/wine.sh
. "$here/../../scripts/wine.sh"

usage="usage: scaling.sh arraydemo.exe probe.exe glyphs.exe"
exe=${1:?$usage}
probe_exe=${2:?$usage}
glyphs_exe=${3:?$usage}
work=$(mktemp -d)
app_pid=""
cleanup() {
    stop_processes "$app_pid"
    stop_wine
    rm -rf "$work"
}
trap cleanup EXIT

# 811 x 562 at 200 % with Wine's frame.
start_xvfb_at 1920x1200 || exit 1
make_prefix "$work/prefix" 1920x1200 >/dev/null || exit 1

# The colours at the layout's probe points in the last shot, one line each.
colours() {
    local n point
    for n in $(seq 1 16); do
        echo "line $n: $(pixel "$(line_at "$n")")"
    done
    for n in 1 2 3 4 5; do
        echo "m[$n]: $(pixel "$(cell_at "$n")")"
    done
    for point in xx_at sum_at memo_at; do
        echo "$point: $(pixel "${!point}")"
    done
    echo "background: $(pixel 365 5)"
}

# How many pixels of a picture, found where it matches best in a rectangle of the last shot
# (a button, in the layout's pixels), differ from it laid on the button's own colour: its
# most frequent one.
picture_misses() { # picture.png left top width height
    local crop=$work/button.png face
    region "$2" "$3" "$4" "$5" "$crop"
    face=$(convert "$crop" -format %c histogram:info:- | sort -rn | head -n 1 |
        grep -o '#[0-9A-Fa-f]\{6\}')
    convert "$1" -background "${face:-#FFFFFF}" -flatten "$work/picture.png"
    # compare writes "COUNT @ X,Y" to standard error and exits 1 when any pixel differs; without
    # the threshold it gives up on a picture far from every place.
    compare -metric AE -fuzz 3% -dissimilarity-threshold 1e9 -subimage-search "$crop" \
        "$work/picture.png" null: 2>&1 | awk '$1 ~ /^[0-9]+$/ && $2 == "@" { print $1 }'
}

# The pictures as the program draws them at a ratio, in a folder of their own.
draw_pictures() { # ratio folder
    mkdir -p "$2" && wine "$glyphs_exe" "$1" "$(winepath -w "$2")" >>"$work/glyphs.log" 2>&1
}
draw_pictures 1 "$work/pictures-100"

expected_listing >"$work/listing.txt"
for percent in 100 125 150 175 200; do
    dpi=$((percent * 96 / 100))
    ratio=$(echo "scale=2; $percent / 100" | bc)
    echo "--- $percent % ($dpi dpi)"
    # Each process reads the prefix's DPI when it starts: the desktop too, which goes with the
    # server.
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        >/dev/null 2>&1
    wineserver -k >/dev/null 2>&1
    wineserver -w
    scale=100
    start_app
    check "$percent %: the window is drawn at $dpi dpi" equal "$(value dpi)" "$dpi"
    read -r _ _ cw ch <<<"$(value client)"
    want_w=$(((811 * percent + 50) / 100))
    want_h=$(((562 * percent + 50) / 100))
    check "$percent %: the client area, ${cw:-?}x${ch:-?}, is ${want_w}x${want_h} give or take a pixel" \
        test $((${cw:-0} - want_w)) -ge -1 -a $((${cw:-0} - want_w)) -le 1 \
        -a $((${ch:-0} - want_h)) -ge -1 -a $((${ch:-0} - want_h)) -le 1
    client_width=${cw:-$want_w}
    client_height=${ch:-$want_h}
    client_size=${client_width}x${client_height}
    scale=$percent
    check "$percent %: the window has the keyboard" equal "$(value keyboard)" 1

    shot
    colours >"$work/idle-$percent.txt"
    if [ "$percent" = 100 ]; then
        check "100 %: no line highlighted, the boxes idle" equal "$(highlighted)" 0
    else
        check "$percent %: every probe point has its colour at 100 %" \
            diff "$work/idle-100.txt" "$work/idle-$percent.txt"
        draw_pictures "$ratio" "$work/pictures-$percent"
        side=$((24 * percent / 100))
        for picture in start:16 auto:265; do
            name=${picture%:*}
            left=${picture#*:}
            own=$(picture_misses "$work/pictures-$percent/$name.png" "$left" 515 81 43)
            convert "$work/pictures-100/$name.png" -sample "${side}x${side}" \
                "$work/enlarged.png"
            enlarged=$(picture_misses "$work/enlarged.png" "$left" 515 81 43)
            # A picture drawn at the scale leaves a few pixels of its edges apart at most; the
            # 100 % one enlarged misses along every edge.
            check "$percent %: the $name button shows its picture drawn at $ratio ($own of $((side * side)) pixels apart; enlarged: $enlarged)" \
                test "${own:-999999}" -le $((side * side / 50)) -a "${enlarged:-0}" -gt $((side * side / 10))
        done
    fi

    key F5
    shot
    check "$percent %: F5 highlights line 6" equal "$(highlighted)" 6
    key F8 F8
    shot
    check "$percent %: two F8 highlight line 8" equal "$(highlighted)" 8
    check "$percent %: m[1] just written, yellow" equal "$(pixel "$(cell_at 1)")" "$yellow"
    colours >"$work/stepped-$percent.txt"
    if [ "$percent" != 100 ]; then
        check "$percent %: after F5 and two F8 the probe points have their colours at 100 %" \
            diff "$work/stepped-100.txt" "$work/stepped-$percent.txt"
    fi

    printf 'something else' | xclip -i -selection clipboard 2>/dev/null
    key ctrl+c
    probe clipboard "$(winepath -w "$work/copied.txt")"
    check "$percent %: Ctrl+C copies the listing" cmp -s "$work/copied.txt" "$work/listing.txt"

    key alt+F4
    await_end 30
    check "$percent %: Alt+F4 ends the program with status 0" equal "$ended" 0
done

summary windows-scaling
