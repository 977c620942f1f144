#!/usr/bin/env bash
# The Windows program as a screen reader on Windows meets it, as far as Debian 13's Wine 10 shows
# it: the window read through UI Automation's client by the tests' own probe (uiaprobe.exe), as
# Narrator and NVDA read it, at start, after F5, after F8 and along a whole manual run; and the
# notification the program raises for each step of that run and each tick of an automatic one,
# from Wine's trace of the call (Wine 10 prints it and delivers nothing to a client). Runs inside
# the root of "scripts/debian-root.sh trixie --wine" (make test-windows-wine10), on an X display and
# in a Wine prefix of its own. Usage: uia.sh arraydemo.exe uiaprobe.exe
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"
# shellcheck source=../e2e/probes.sh
. "$here/../e2e/probes.sh"
# shellcheck source=../../scripts/wine.sh
. "$here/../../scripts/wine.sh"

exe=${1:?usage: uia.sh arraydemo.exe uiaprobe.exe}
uia_exe=${2:?usage: uia.sh arraydemo.exe uiaprobe.exe}
work=$(mktemp -d)
app_pid=""
listener_pid=""
cleanup() {
    stop_processes "$listener_pid" "$app_pid"
    stop_wine
    rm -rf "$work"
}
trap cleanup EXIT

start_wine "$work" >"$work/wine.log" 2>&1 || {
    cat "$work/wine.log"
    echo "no Wine prefix" >&2
    exit 1
}
check "Wine 10 runs the program" bash -c "wine --version | grep -q '^wine-10\\.'"

uia() { wine "$uia_exe" "$@" 2>>"$work/uia.log" | tr -d '\r'; }
# The window's elements, into $work/NAME.txt.
read_tree() { # name
    uia tree "$title" 60 >"$work/$1.txt" && test -s "$work/$1.txt"
}
# A column of the element with that automation id in a tree read before: 1 its control type, 3
# its name, 4 its description, 5 its accelerator key, 6 its access key, 7 its value, 8 whether
# it is enabled, 9 its text, 10 whether it has the keyboard focus.
column() { # tree, automation id (what follows its last dot), column
    awk -F'\t' -v id="$2" -v c="$(($3 + 1))" \
        '$1 == "element" && ($3 == id || $3 ~ ("\\." id "$")) { print $c; exit }' "$work/$1.txt"
}
# The notifications the program has raised so far, as Wine's stub prints them.
raised() { grep -ac 'fixme:uiautomation:UiaRaiseNotificationEvent' "$work/app.log"; }
raised_at_least() { [ "$(raised)" -ge "$1" ]; }
# The lines of the listing marked as the one running.
current_lines() { # tree
    awk -F'\t' '$1 == "element" && $3 ~ /\.code[0-9]+$/ && $5 ~ /, текущий оператор$/ {
        sub(/.*\.code/, "", $3); print $3 }' "$work/$1.txt" | tr '\n' ' ' | sed 's/ $//'
}
# Start, Next, Stop, Auto and Pause: 1 where enabled.
enabled_buttons() { # tree
    local b
    for b in bbStart bbNext bbStop bbAuto bbPauseAuto; do
        printf %s "$(column "$1" "$b" 8)"
    done
}
status_line() { column "$1" narrationLine 3; }

# The program with Wine's trace of UI Automation's unfinished functions on its standard error.
WINEDEBUG=-all,fixme+uiautomation wine "$exe" >"$work/app.log" 2>&1 &
app_pid=$!

# --- What a screen reader finds at start ---------------------------------------------------------
# The window once it is active (Qt's top-level element has the focus then), so that the keys
# below reach it.
window_active() {
    read_tree start && [ "$(awk -F'\t' 'NR == 1 { print $11 }' "$work/start.txt")" = 1 ]
}
check "UI Automation gives the window's element, active, and those below it" await window_active
check "the window is a window element named by its title" equal \
    "$(awk -F'\t' 'NR == 1 { print $2 "|" $4 }' "$work/start.txt")" "50032|$title"
# Wine 10 refuses a client's IUIAutomation5::AddNotificationEventHandler (E_NOTIMPL): the
# listener says so, and the notifications are then read from Wine's trace alone.
uia listen "$title" "$(winepath -w "$work/listener.stop")" >"$work/listener.txt" &
listener_pid=$!
await test -s "$work/listener.txt"

# Each button: automation id, name, the key in its description. Qt 6.4's provider gives no
# accelerator key, and as access key a button's mnemonic or shortcut, which these lack (the window
# takes the keys): one given to a button must be the key its description names.
while read -r id name described; do
    check "the button $name is a button named $name" equal \
        "$(column start "$id" 1)|$(column start "$id" 3)" "50000|$name"
    check "  its description says its key: $described" equal \
        "$(column start "$id" 4)" "$described"
    accelerator=$(column start "$id" 5)
    access=$(column start "$id" 6)
    check "  no other key in its accelerator or access key" \
        test "${accelerator:-$described}|${access:-$described}" = "$described|$described"
done <<'EOF'
bbStart Start F5
bbNext Next F8
bbStop Stop F6
bbAuto Auto F7
bbPauseAuto Pause нет клавиши
EOF
check "at start Start and Auto are enabled, Next, Stop and Pause not" equal \
    "$(enabled_buttons start)" 10010

# The listing: code1 to code16, each a text named "строка N" whose description is its line.
tr -d '\r' <"$here/../listing.txt" | sed 's/^ *//; s/ *$//' |
    awk '{ printf "code%d\tстрока %d\t%s\n", NR, NR, $0 }' >"$work/listing.want"
awk -F'\t' '$1 == "element" && $3 ~ /\.code[0-9]+$/ { sub(/.*\./, "", $3); print $3 "\t" $4 "\t" $5 }' \
    "$work/start.txt" >"$work/listing.got"
check "the listing's 16 lines, in reading order, named строка 1 to 16 with their text" \
    cmp -s "$work/listing.got" "$work/listing.want" || diff "$work/listing.got" "$work/listing.want" >&2
check "  each a text element" equal \
    "$(awk -F'\t' '$1 == "element" && $3 ~ /\.code[0-9]+$/ { print $2 }' "$work/start.txt" | sort -u)" 50020
check "  and none marked as running" equal "$(current_lines start)" ""

# The boxes: their names, and the value each shows, which Qt gives as the description.
boxes="m1=m[1] m2=m[2] m3=m[3] m4=m[4] m5=m[5] xx=x lSum=sum"
for box in $boxes; do
    check "the box ${box#*=} is a text named ${box#*=} showing ?!" equal \
        "$(column start "${box%%=*}" 1)|$(column start "${box%%=*}" 3)|$(column start "${box%%=*}" 4)" \
        "50020|${box#*=}|?!"
done
check "the output screen is an edit element named экран" equal \
    "$(column start Memo1 1)|$(column start Memo1 3)" "50004|экран"
# Wine 10's client has no Value property (UiaGetPropertyValue knows no type of it) and its
# GetCurrentPatternAs is a stub: the screen's text cannot be read here.
if [ -z "$(column start Memo1 7)$(column start Memo1 9)" ]; then
    echo "NOTE  Wine 10 reads no value or text of the output screen (no Value property, no Text pattern)"
fi
check "the status line ход выполнения holds no sentence yet" equal "$(status_line start)" ""

# --- F5, then F8 ---------------------------------------------------------------------------------
# The keys go where the X server's focus stands at start: Wine's desktop, under the pointer.
# Focusing the desktop's window first (xdotool windowfocus) lost every key after it in this
# script's runs in the root.
key F5
check "F5: the program raises one notification" await raised_at_least 1
check "F5: after it UI Automation reads the window again" read_tree f5
check "  line 6 is marked as running, and only it" equal "$(current_lines f5)" 6
check "  Next, Stop and Pause are enabled, Start and Auto not" equal "$(enabled_buttons f5)" 01101
check "  the status line holds the start's sentence" equal "$(status_line f5)" \
    "Пуск, пошаговый режим. Строка 6: randomize."
key F8
check "F8: the program raises one notification more" await raised_at_least 2
check "F8: after it UI Automation reads the window again" read_tree f8
check "  line 7 is marked as running, and only it" equal "$(current_lines f8)" 7
check "  the box x shows 1, just written" equal "$(column f8 xx 4)" "1, записано"
check "  the status line holds the step's sentence" equal "$(status_line f8)" \
    "Строка 7: for x := 1 to 5 do. Записано: x = 1."

# --- The rest of the run, one step a key ---------------------------------------------------------
# F8 until the run ends: a key once the step before has been told, so each is one step (the
# run has 38; a 45th would be one gone wrong).
steps=2
filled=""
last_said() { /usr/bin/python3 "$here/uia_narration.py" last "$work/app.log"; }
while [[ $(last_said) != Стоп.* ]] && [ "$steps" -lt 45 ]; do
    key F8
    await raised_at_least $((steps + 1)) || break
    steps=$((steps + 1))
    # After the fifth value is drawn (line 8 a fifth time: the start and 11 steps), the boxes.
    if [ "$steps" = 12 ]; then
        read_tree filled && filled=1
    fi
done
check "the last step's sentence ends the run" equal "$(last_said)" \
    "Стоп. Вывод: Программа закончена..."
check "at the end UI Automation reads the window again" read_tree end
check "  Start and Auto are enabled again, Next, Stop and Pause not" equal \
    "$(enabled_buttons end)" 10010
check "  the status line holds the end's sentence" equal "$(status_line end)" \
    "Стоп. Вывод: Программа закончена..."

# --- A whole automatic run ----------------------------------------------------------------------
# A tick a second; the run has ended once the program has said the end again.
manual_raised=$(raised)
ended_again() { [ "$(raised)" -gt "$manual_raised" ] && [[ $(last_said) == Стоп.* ]]; }
key F7
check "F7: an automatic run goes to its end" await_for 180 ended_again
# The listener ends, and the program after the checks: all that Wine traced is in the log.
touch "$work/listener.stop"
await_for 30 bash -c "! kill -0 $listener_pid 2>/dev/null"
stop_processes "$listener_pid"
listener_pid=""

# --- Each step's notification --------------------------------------------------------------------
/usr/bin/python3 "$here/uia_narration.py" "$work/app.log" "$work/listener.txt" "$work/values.txt" \
    >"$work/narration.txt"
narrated=$?
cat "$work/narration.txt"
passed=$((passed + $(grep -c '^PASS' "$work/narration.txt")))
failed=$((failed + $(grep -c '^FAIL' "$work/narration.txt")))
[ "$narrated" = 0 ] || [ "$(grep -c '^FAIL' "$work/narration.txt")" -gt 0 ] || failed=$((failed + 1))
check "the boxes were read once the five values were drawn" test -n "$filled"
if [ -n "$filled" ]; then
    for i in 1 2 3 4 5; do
        want=$(awk -v k="m$i" '$1 == k { print $2 }' "$work/values.txt")
        got=$(column filled "m$i" 4)
        check "  the box m[$i] shows the value its sentence said, ${want:-?}" equal "${got%%, *}" \
            "${want:-none said}"
    done
fi

stop_processes "$app_pid"
app_pid=""
summary windows-uia
