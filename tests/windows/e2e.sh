#!/usr/bin/env bash
# Drives the real arraydemo.exe under Wine in the virtual desktop of the prefix that
# scripts/test-windows.sh made: real key events and clicks through the X server, the window's
# frame, resources and clipboard read back through the Win32 API by the tests' own probe, and the
# pixels of the window. Usage: e2e.sh arraydemo.exe probe.exe [SCREENSHOT.png]
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"
# shellcheck source=../e2e/probes.sh
. "$here/../e2e/probes.sh"
# shellcheck source=winprobe.sh
. "$here/winprobe.sh"

exe=${1:?usage: e2e.sh arraydemo.exe probe.exe [SCREENSHOT.png]}
probe_exe=${2:?usage: e2e.sh arraydemo.exe probe.exe [SCREENSHOT.png]}
version=${ARRAYDEMO_VERSION:?the project version, which ctest sets}
screenshot=${3:-}
: "${WINEPREFIX:?run through make test-windows}"
work=$(mktemp -d)
app_pid=""
cleanup() {
    stop_processes "$app_pid"
    rm -rf "$work"
}
trap cleanup EXIT

# --- The executable's resources ------------------------------------------------------------------
probe version "$(winepath -w "$exe")" >"$work/version.txt"
check "file version $version" grep -qxF "file-version $version" "$work/version.txt"
check "product version $version" grep -qxF "product-version $version" "$work/version.txt"
check "the version strings are FileVersion and ProductVersion $version, nothing else" equal \
    "$(grep '^string ' "$work/version.txt" | sort | tr '\n' ';')" \
    "string FileVersion $version;string ProductVersion $version;"
probe manifest "$(winepath -w "$exe")" >"$work/manifest.xml"
check "the manifest asks for common controls 6" grep -q \
    'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' "$work/manifest.xml"
check "the manifest asks for asInvoker" grep -q 'level="asInvoker"' "$work/manifest.xml"
# Qt draws the window at each monitor's scale: Windows must not stretch it as a picture.
check "the manifest declares awareness per monitor, v2" grep -q \
    '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
    "$work/manifest.xml"
check "the manifest says per monitor to readers of dpiAware too" grep -q \
    '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
    "$work/manifest.xml"

# --- The window and its frame --------------------------------------------------------------------
# Qt says what it asks of Windows; the prefix hands the program that logging rule for one start.
wine reg add 'HKCU\Environment' /v QT_LOGGING_RULES /d 'qt.qpa.windows.debug=true' /f >/dev/null 2>&1
start_app
wine reg delete 'HKCU\Environment' /v QT_LOGGING_RULES /f >/dev/null 2>&1
check "the window appears with its title" test -s "$work/window.txt"
# Qt asks for v2, which fails where the manifest has set the awareness already (Qt takes that as
# done); Wine 8 knows no v2 and is given v1, aware per monitor as well. The program never asks
# for less.
check "Qt asks for awareness per monitor, v2 first, and for nothing less" bash -c \
    "grep -q 'setProcessDpiV2Awareness' '$work/app.log' &&
     ! grep -Eq 'setProcessDpiAwareness [01]\b' '$work/app.log'"
check "the running window is aware per monitor" equal "$(value dpiawareness)" 2
read -r _ _ cw ch <<<"$(value client)"
check "client size $client_size" equal "${cw:-}x${ch:-}" "$client_size"
read -r ox oy ow oh <<<"$(value outer)"
read -r vx vy vw vh <<<"$(value desktop)"
check "centred on the desktop by its outer size, left" equal "${ox:-}" "$((vx + vw / 2 - ow / 2))"
check "centred on the desktop by its outer size, top" equal "${oy:-}" "$((vy + vh / 2 - oh / 2))"
check "no sizing border" equal "$(value thickframe)" 0
check "a dialog frame" equal "$(value dlgframe)$(value dlgmodalframe)" 11
check "no minimise box" equal "$(value minimizebox)" 0
check "no maximise box" equal "$(value maximizebox)" 0
check "no icon in the title bar" equal "$(value icon-small)$(value icon-big)" 00
check "a task-bar button of its own" equal "$(value appwindow)$(value toolwindow)$(value owned)" 100

# The window as Wine draws it, frame and all, kept for docs/windows.md.
shot_file=${screenshot:-$work/window.png}
import -window root -crop "${ow}x${oh}+$((client_x - (${cx:-0} - ox)))+$((client_y - (${cy:-0} - oy)))" \
    +repage "$shot_file"
# Along the title bar's row through the close button, right of the middle and inside the border:
# runs of anything but the bar's own colour are buttons. Minimise and maximise would add two.
read -r bx by <<<"$(value closebutton)"
buttons=$(convert "$shot_file" -crop "$((ow / 2 - 4))x1+$((ow / 2))+$((${by:-0} - oy))" +repage \
    png:- | title_bar_buttons)
check "the title bar shows one button" equal "$buttons" 1

# --- Copying the listing -------------------------------------------------------------------------
# The keyboard is German (start_wine). Windows hands AltGr to programs as Ctrl+Alt, which is
# what these tests send for it. Wine 8 does not: it gives the X server's AltGr
# (ISO_Level3_Shift) a virtual key of its own, VK_OEM_8, that sets no modifier, so that AltGr+F5
# reaches every program as F5 (docs/windows.md, "Keys and colours").
check "the keyboard is German" bash -c "setxkbmap -query | grep -q '^layout: *de\$'"
expected_listing >"$work/listing.txt"
printf 'something else' | xclip -i -selection clipboard 2>/dev/null
key ctrl+shift+c
key ctrl+alt+c
probe clipboard "$(winepath -w "$work/copied.txt")"
check "Ctrl+Shift+C and AltGr (Ctrl+Alt)+C copy nothing" equal "$(cat "$work/copied.txt")" \
    "something else"
key ctrl+c
probe clipboard "$(winepath -w "$work/copied.txt")"
check "Ctrl+C puts the listing on the clipboard, CR LF included" cmp -s "$work/copied.txt" "$work/listing.txt"
tr -d '\r' <"$work/listing.txt" >"$work/listing-lf.txt"
xclip -o -selection clipboard -t UTF8_STRING >"$work/x-copied.txt" 2>/dev/null
check "the X side of the clipboard gets the same lines" cmp -s "$work/x-copied.txt" "$work/listing-lf.txt"

# --- A short manual run --------------------------------------------------------------------------
shot
idle=$(pixel "$(cell_at 1)")
check "at start no line is highlighted" equal "$(highlighted)" 0
# The colours the system names, not fixed ones: Wine's differ from Windows 10's.
check "an idle box has the system's tool-tip background, $(value syscolor-infobk)" \
    equal "$idle" "$(value syscolor-infobk)"
check "the window's background is the system's button face, $(value syscolor-btnface)" \
    equal "$(pixel 365 5)" "$(value syscolor-btnface)"
for keys in ctrl+alt+F5 shift+F5; do
    key "$keys"
    shot
    check "$keys starts nothing" equal "$(highlighted)" 0
done
key F5
shot
check "F5: line 6 highlighted" equal "$(highlighted)" 6
key F8 F8
shot
check "two F8: line 8 highlighted" equal "$(highlighted)" 8
for keys in shift+F8 ctrl+F8 ctrl+alt+F8; do
    key "$keys"
    shot
    check "$keys leaves the run where it is" equal "$(highlighted)" 8
done
check "m[1] just written, yellow" equal "$(pixel "$(cell_at 1)")" "$yellow"
check "m[2] idle" equal "$(pixel "$(cell_at 2)")" "$idle"
key F8
shot
check "x just written, yellow" equal "$(pixel "$xx_at")" "$yellow"

# --- Pause, and a few automatic ticks ------------------------------------------------------------
click "$(button_at 346 81)"
check "Pause switches to automatic stepping: a tick comes" await_line 8
automatic_next=$(next_button)
click "$(button_at 346 81)"
# The line the run stands at once the click is handled, which on a busy machine may come after
# one more tick: whichever it is, it stays there with no tick.
check "Pause again enables Next" await_next_changed "$automatic_next"
paused=$(highlighted)
sleep 1.6 # longer than an interval: a tick, were one to come, would move the highlight
shot
check "Pause again stops the ticks (line $paused)" equal "$(highlighted)" "$paused"
key F6
shot
check "F6 stops" equal "$(highlighted)" 0
key F7
# Line 6 at once, line 7 a tick later: a busy machine's shots may see either first.
check "F7 starts an automatic run" await_line 6 7
check "its ticks: line 8" await_line 8
check "  and line 7 again" await_line 7
key alt+F4
await_end 30
check "Alt+F4 in an automatic run ends the program with status 0" equal "$ended" 0

# --- The close button ----------------------------------------------------------------------------
start_app
read -r bx by <<<"$(value closebutton)"
check "the title bar's close button is found" test -n "${bx:-}"
if [ -n "${bx:-}" ]; then
    xdotool mousemove $((client_x - cx + bx)) $((client_y - cy + by))
    # The click once the X server has the pointer there: the press then comes after the motion.
    await pointer_at $((client_x - cx + bx)) $((client_y - cy + by))
    xdotool click 1
fi
await_end 30
check "the close button ends the program with status 0" equal "$ended" 0

summary windows-e2e
