#!/usr/bin/env bash
# Installs, reinstalls, moves and removes the setup program in the Wine prefix that
# scripts/test-windows.sh made, as a school's administrator would, and checks what each step
# leaves: files, shortcuts, the uninstall entry, exit statuses, and at the end a prefix that holds
# exactly what it held before. Usage: installer.sh SETUP.exe PROBE.exe ICON.ico arraydemo.exe
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"
# shellcheck source=../e2e/probes.sh
. "$here/../e2e/probes.sh"
# shellcheck source=winprobe.sh
. "$here/winprobe.sh"

usage="usage: installer.sh SETUP.exe PROBE.exe ICON.ico arraydemo.exe"
setup=${1:?$usage}
probe_exe=${2:?$usage}
icon=${3:?$usage}
exe=${4:?$usage}
version=${ARRAYDEMO_VERSION:?the project version, which ctest sets}
web_address=${ARRAYDEMO_WEB_ADDRESS-}
major=${version%%.*}
minor=${version#*.}
minor=${minor%%.*}
newer=${version%.*}.$((${version##*.} + 1))
: "${WINEPREFIX:?run through make test-windows}"
if [ ! -f "$setup" ]; then
    echo "installer: no $setup; make windows-installer builds it" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\arraydemo'
drive=$WINEPREFIX/drive_c
default_dir='C:\Program Files\arraydemo'
start_menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Array demo.lnk"
desktop_link="$drive/users/Public/Desktop/Array demo.lnk"

unix() { winepath -u "$1" 2>/dev/null; }
# Runs the setup program (or any Windows program) and prints its exit status.
status_of() {
    wine "$@" >>"$work/wine.log" 2>&1
    echo $?
}
# Runs a command line as it stands, through a batch file, and prints its exit status: the setup
# program and the uninstaller read /D= and _?= only unquoted, as an administrator's script has
# them, and Wine would quote an argument with spaces.
status_of_line() { # command line
    printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$1" >"$work/line.cmd"
    status_of cmd /c "$(winepath -w "$work/line.cmd")"
}
# One value of the uninstall entry, as reg prints it, or nothing.
reg_value() {
    wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
        awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
entry_exists() { wine reg query "$key" >/dev/null 2>&1; }
entry_gone() { ! entry_exists; }
installed_files() { # windows folder
    local dir
    dir=$(unix "$1")
    [ -d "$dir" ] && find "$dir" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' '
}

# --- The setup program itself --------------------------------------------------------------------
probe version "$(winepath -w "$setup")" >"$work/version.txt"
check "setup: file version $version" grep -qxF "file-version $version" "$work/version.txt"
check "setup: product version $version" grep -qxF "product-version $version" "$work/version.txt"
check "setup: product name Array demo" grep -qx 'string ProductName Array demo' "$work/version.txt"
check "setup: its icon is the application's, image for image" equal \
    "$(probe icons "$(winepath -w "$setup")" | tr '\n' ';')" \
    "$(probe icons "$(winepath -w "$icon")" | tr '\n' ';')"
check "setup: the icon has images" test -n "$(probe icons "$(winepath -w "$icon")")"

# --- Pages in the system's language --------------------------------------------------------------
# Sets found to the title of the setup program's window, if one is shown.
setup_shown() {
    found=$(probe titles | grep -F "Array demo $version" | head -n 1)
    [ -n "$found" ]
}
pages() { # [in_russian]; prints the title of the first page
    "$@" wine "$setup" >>"$work/wine.log" 2>&1 &
    local pid=$! found=""
    await setup_shown
    echo "${found#title }"
    # Nothing is installed before the last page: ending it here leaves nothing of the program.
    wine taskkill /F /IM "$(basename "$setup")" >>"$work/wine.log" 2>&1
    wait "$pid" 2>/dev/null
    timeout 60 wineserver -w
}
check "pages in Russian where the system is Russian" equal "$(pages in_russian)" \
    "Установка Array demo $version"
check "pages in English elsewhere" equal "$(pages env LANG=C.UTF-8)" "Array demo $version Setup"

snapshot before
check "nothing of it is there before" equal "$(grep -ci arraydemo "$work/before.keys")" 0

# --- A silent install ----------------------------------------------------------------------------
check "/S installs silently with status 0" equal "$(status_of "$setup" /S)" 0
check "into Program Files: the program and its uninstaller, nothing else" equal \
    "$(installed_files "$default_dir")" 'arraydemo.exe uninstall.exe '
check "the installed program is the one built" cmp -s "$(unix "$default_dir")/arraydemo.exe" "$exe"
check "a Start-menu shortcut for all users" test -f "$start_menu"
probe shortcut "$(winepath -w "$start_menu")" >"$work/shortcut.txt"
check "it starts the installed program" grep -qxF "target $default_dir\\arraydemo.exe" "$work/shortcut.txt"
check "it shows the program's icon" grep -qxF "icon $default_dir\\arraydemo.exe,0" "$work/shortcut.txt"
check "no desktop shortcut unless asked for" test ! -e "$desktop_link"

size_kb=$((($(stat -c %s "$(unix "$default_dir")/arraydemo.exe") + $(stat -c %s "$(unix "$default_dir")/uninstall.exe")) / 1024))
while read -r name expected; do
    check "uninstall entry: $name" equal "$(reg_value "$name")" "$expected"
done <<EOF
DisplayName Array demo
DisplayVersion $version
Publisher arraydemo developers
DisplayIcon $default_dir\\arraydemo.exe,0
InstallLocation $default_dir
UninstallString "$default_dir\\uninstall.exe"
QuietUninstallString "$default_dir\\uninstall.exe" /S
VersionMajor $(printf '0x%x' "$major")
VersionMinor $(printf '0x%x' "$minor")
NoModify 0x1
NoRepair 0x1
EOF
# The project's web address where the build has one, as the package and the metainfo name it.
check "uninstall entry: URLInfoAbout" equal "$(reg_value URLInfoAbout)" "$web_address"
estimated=$(($(reg_value EstimatedSize)))
check "uninstall entry: EstimatedSize, in KB, that of the files ($size_kb)" \
    test "$estimated" -ge "$size_kb" -a "$estimated" -le $((size_kb + 2))

# --- The installed program -----------------------------------------------------------------------
probe open "$(winepath -w "$start_menu")"
check "the Start-menu shortcut starts the program: its window appears" await_window "$title"
probe window "$title" 5 >"$work/window.txt"
check "at its size" grep -qE "^client [0-9-]+ [0-9-]+ $client_width $client_height\$" "$work/window.txt"

# --- While it runs -------------------------------------------------------------------------------
cp "$exe" "$work/before.exe"
touch -r "$(unix "$default_dir")/arraydemo.exe" "$work/before.exe"
check "installing while it runs stops with status 2" equal "$(status_of "$setup" /S)" 2
check "and leaves the running program's file as it was" cmp -s "$(unix "$default_dir")/arraydemo.exe" "$exe"
check "untouched" test ! "$(unix "$default_dir")/arraydemo.exe" -nt "$work/before.exe"
# Run in place (_?=), the uninstaller reports its own status rather than its temporary copy's.
check "uninstalling while it runs stops with status 2" equal \
    "$(status_of_line "\"$default_dir\\uninstall.exe\" /S _?=$default_dir")" 2
check "and removes nothing" equal "$(installed_files "$default_dir")" 'arraydemo.exe uninstall.exe '
check "nor the uninstall entry" entry_exists
check "the program still runs" await_window "$title"
wine taskkill /IM arraydemo.exe >>"$work/wine.log" 2>&1
check "and closes when asked" await_window "$title" gone

# --- Installing again ----------------------------------------------------------------------------
check "installing the same version again: status 0" equal "$(status_of "$setup" /S)" 0
check "in place, the same files" equal "$(installed_files "$default_dir")" 'arraydemo.exe uninstall.exe '
check "one Start-menu shortcut still" equal \
    "$(find "$drive/ProgramData/Microsoft/Windows/Start Menu" -iname '*.lnk' -path '*Array*' | wc -l)" 1

wine reg add "$key" /v DisplayVersion /d 0.9.0.0 /f >/dev/null 2>&1
check "over an older version: status 0" equal "$(status_of "$setup" /S)" 0
check "which it replaces: version $version" equal "$(reg_value DisplayVersion)" "$version"

wine reg add "$key" /v DisplayVersion /d "$newer" /f >/dev/null 2>&1
touch -r "$(unix "$default_dir")/arraydemo.exe" "$work/before.exe"
check "over a newer version it stops with status 3" equal "$(status_of "$setup" /S)" 3
check "and leaves it alone" test ! "$(unix "$default_dir")/arraydemo.exe" -nt "$work/before.exe"
check "its version stays" equal "$(reg_value DisplayVersion)" "$newer"
wine reg add "$key" /v DisplayVersion /d "$version" /f >/dev/null 2>&1

# --- Another folder, and the desktop shortcut ----------------------------------------------------
lab='C:\Program Files\Array demo lab'
check "/D= picks the folder, spaces and all" equal \
    "$(status_of_line "\"$(winepath -w "$setup")\" /S /DESKTOP /D=$lab")" 0
check "the program is there" equal "$(installed_files "$lab")" 'arraydemo.exe uninstall.exe '
check "the installation moved: the old folder is gone" test ! -e "$(unix "$default_dir")"
check "the entry points at the new folder" equal "$(reg_value InstallLocation)" "$lab"
probe shortcut "$(winepath -w "$start_menu")" >"$work/shortcut.txt"
check "and so does the Start-menu shortcut" grep -qxF "target $lab\\arraydemo.exe" "$work/shortcut.txt"
check "/DESKTOP adds a desktop shortcut for all users" test -f "$desktop_link"
probe shortcut "$(winepath -w "$desktop_link")" >"$work/desktop.txt"
check "to the program, with its icon" equal "$(grep -E '^(target|icon) ' "$work/desktop.txt" | tr '\n' ';')" \
    "target $lab\\arraydemo.exe;icon $lab\\arraydemo.exe,0;"

# --- Removal -------------------------------------------------------------------------------------
check "/S uninstalls silently with status 0" equal \
    "$(status_of "$lab\\uninstall.exe" /S)" 0
# The uninstaller goes on from a temporary copy of itself; wait for it.
timeout 120 wineserver -w
check "the folder is gone" test ! -e "$(unix "$lab")"
check "the Start-menu shortcut is gone" test ! -e "$start_menu"
check "the desktop shortcut is gone" test ! -e "$desktop_link"
check "the uninstall entry is gone" entry_gone
# The temporary copy goes at the next start of Windows, as Wine's restart plays it.
wineboot --restart >>"$work/wine.log" 2>&1
snapshot after
check "the prefix holds the same files and folders as before" diff "$work/before.files" "$work/after.files"
check "and the same registry keys" diff "$work/before.keys" "$work/after.keys"
check "no registry value names it" equal \
    "$(grep -il 'arraydemo\|Array demo' "$WINEPREFIX"/system.reg "$WINEPREFIX"/user.reg)" ""

summary windows-installer
