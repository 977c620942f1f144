#!/usr/bin/env bash
# Deploys the Windows Installer package as a school's network does, silently, in a Wine prefix
# of its own: installs it, starts the program, upgrades it with newer builds made from the same
# source, refuses the older one, removes it, and installs it over the setup program's
# installation and the setup program over it. Checks the files, the shortcut, the uninstall
# entries and the exit statuses of each step, and at the end a prefix with nothing of the program.
# Usage: msi.sh PACKAGE.msi MSI_SCRIPT SETUP.exe PROBE.exe ICON.ico arraydemo.exe
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"
# shellcheck source=../e2e/probes.sh
. "$here/../e2e/probes.sh"
# shellcheck source=winprobe.sh
. "$here/winprobe.sh"
# shellcheck source=../../scripts/wine.sh
. "$root/scripts/wine.sh"

usage="usage: msi.sh PACKAGE.msi MSI_SCRIPT SETUP.exe PROBE.exe ICON.ico arraydemo.exe"
msi=${1:?$usage}
msi_script=${2:?$usage}
setup=${3:?$usage}
probe_exe=${4:?$usage}
icon=${5:?$usage}
exe=${6:?$usage}
version=${ARRAYDEMO_VERSION:?the project version, which ctest sets}
upgrade_code=${ARRAYDEMO_UPGRADE_CODE:?the upgrade code, which ctest sets}
web_address=${ARRAYDEMO_WEB_ADDRESS-}
: "${DISPLAY:?run through make test-windows}"
for file in "$msi" "$setup"; do
    if [ ! -f "$file" ]; then
        echo "msi: no $file; make windows-msi and make windows-installer build them" >&2
        exit 1
    fi
done
work=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
make_prefix "$work/prefix" >/dev/null || exit 1

uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
drive=$WINEPREFIX/drive_c
program_dir='C:\Program Files\arraydemo'

unix() { winepath -u "$1" 2>/dev/null; }
# Runs a command line through cmd and prints its exit status whole, as cmd has it: Wine's own
# exit status keeps only the low byte of Windows Installer's 1603. Now and then, on a loaded
# machine, Wine fails to start a process: cmd then answers 9009 (or nothing at all) and the line
# has not run. That is said, and the line is run again in a new session, for up to two minutes
# (twice in a row has been seen).
line_status=none
run_line() { # command line; fails when Wine did not start it
    rm -f "$work/status.txt"
    wine cmd /c "$(winepath -w "$work/line.cmd")" >"$work/line.log" 2>&1
    timeout 120 wineserver -w
    cat "$work/line.log" >>"$work/wine.log"
    line_status=$(tr -d '\r' <"$work/status.txt" 2>/dev/null | awk '$1 == "status" { print $2 }' |
        grep .) || line_status=none
    case $line_status in
        9009 | none)
            echo "      Wine did not start $1 (status $line_status): $(tr -d '\r' <"$work/line.log" | tail -n 3)" >&2
            return 1
            ;;
    esac
}
status_of() { # command line
    printf '@%s\r\n@echo status %%errorlevel%% >"%s"\r\n' "$1" "$(winepath -w "$work/status.txt")" \
        >"$work/line.cmd"
    await_for 120 run_line "$1" || true
    echo "$line_status"
}
msiexec() { # /i|/x PACKAGE [LOG]; prints the exit status
    status_of "msiexec $1 \"$(winepath -w "$2")\" /qn /norestart /l*v \"$(winepath -w "${3:-$work/msiexec.log}")\""
}
# reg query, without carriage returns. A key or value that is not there is reg's own answer
# (status 1, "Unable to find"); any other failure is Wine's, as with status_of: said, and tried
# again in a new session for up to two minutes.
reg_answer=2
reg_once() { # reg query's arguments; fails when Wine gave no answer
    if wine reg query "$@" >"$work/reg.out" 2>"$work/reg.err"; then
        reg_answer=0
    elif grep -qs "Unable to find" "$work/reg.out" "$work/reg.err"; then
        reg_answer=1
    else
        echo "      reg query $* failed: $(tr -d '\r' <"$work/reg.err" | head -c 300)" >&2
        timeout 60 wineserver -w
        reg_answer=2
        return 1
    fi
}
reg_query() { # reg query's arguments
    await_for 120 reg_once "$@" || return 2
    [ "$reg_answer" = 0 ] || return "$reg_answer"
    tr -d '\r' <"$work/reg.out"
}
# One value of a registry key, as reg prints it, or nothing.
reg_value() { # key name
    reg_query "$1" /v "$2" | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
# The uninstall key with every entry in it, in one listing, kept for a failure to show. The key
# is in every prefix, so a listing that fails says so rather than read as no entries.
listing() {
    reg_query "$uninstall" /s >"$work/listing.txt" || echo "(no listing)" >"$work/listing.txt"
    cat "$work/listing.txt"
}
# The uninstall entries whose name is the program's, as their keys' last parts.
entries() {
    listing | awk '/^HKEY_/ { key = $0; sub(/.*\\/, "", key); next }
        $1 == "DisplayName" && $2 == "REG_SZ" { $1 = ""; $2 = ""; sub(/^ +/, ""); if ($0 == "Array demo") print key }
        /^\(no listing\)$/ { print }' | sort | tr '\n' ' '
}
installed_files() {
    local dir
    dir=$(unix "$program_dir")
    [ -d "$dir" ] && find "$dir" -mindepth 1 -printf '%P\n' | sort | tr '\n' ' '
}
# Every shortcut to the program in the prefix, wherever it is.
shortcuts() { find "$drive" -iname 'Array demo.lnk' | wc -l; }
# The folder a package installed into, as its log names it.
folder_of() { # property log
    tr -d '\r' <"$2" | sed -n "s/^Property(S): $1 = //p" | tail -n 1
}
# One property of a package, and its product code.
property() { # package name
    msiinfo export "$1" Property | tr -d '\r' | awk -v n="$2" '$1 == n { $1 = ""; sub(/^[ \t]+/, ""); print }'
}
product_code() { property "$1" ProductCode; }
build() { # version output
    cmake -DVERSION="$1" -DEXE="$exe" -DOUTPUT="$2" -P "$msi_script" >>"$work/build.log" 2>&1
}
# --- The package itself --------------------------------------------------------------------------
code=$(product_code "$msi")
while read -r name expected; do
    check "package: $name" equal "$(property "$msi" "$name")" "$expected"
done <<EOF
ProductName Array demo
Manufacturer arraydemo developers
ProductVersion $version
UpgradeCode {$upgrade_code}
ALLUSERS 1
ARPNOMODIFY 1
ARPNOREPAIR 1
ARPPRODUCTICON arraydemo.ico
EOF
check "package: ARPURLINFOABOUT, the project's web address" equal \
    "$(property "$msi" ARPURLINFOABOUT)" "$web_address"
check "package: for 64-bit Windows" grep -qx 'Template: x64;1033' <(msiinfo suminfo "$msi")
check "package: no custom actions" equal "$(msiinfo export "$msi" CustomAction | tail -n +4)" ""
mkdir -p "$work/streams"
msidump -s -d "$work/streams" "$msi" >/dev/null 2>&1
check "package: its icon is the application's" cmp -s "$work/streams/_Streams/Icon.arraydemo.ico" "$icon"
check "package: it refuses a newer installation, saying so" grep -q \
    'Installed OR NOT NEWERFOUND.*of a newer version is installed' <(msiinfo export "$msi" LaunchCondition)
check "package: and the setup program's installation" grep -q \
    'Installed OR NOT SETUPPROGRAM.*by its setup program' <(msiinfo export "$msi" LaunchCondition)
check "package: and a Windows older than 10 1809" grep -q \
    'Installed OR WINDOWSBUILD >= 17763.*needs Windows 10 version 1809' <(msiinfo export "$msi" LaunchCondition)

newer=$(echo "$version" | awk -F. '{ printf "%d.%d.%d.0", $1, $2, $3 + 1 }')
same_build=${newer%.*}.1
# Dated as the package under test was, whenever that was built.
created=$(TZ=UTC msiinfo suminfo "$msi" | sed -n 's/^Created: //p')
SOURCE_DATE_EPOCH=$(TZ=UTC date -d "$created" +%s) build "$version" "$work/again.msi"
build "$newer" "$work/newer.msi"
build "$same_build" "$work/same-build.msi"
check "the same version built again has the same product code" equal "$(product_code "$work/again.msi")" "$code"
# Windows Installer takes two packages with one package code for the same package: the code
# follows the contents, so that the same source gives the same file.
package_code() { msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p'; }
check "and is the same package, byte for byte, package code and dates" cmp -s "$work/again.msi" "$msi"
check "version $newer has a product code of its own" test "$(product_code "$work/newer.msi")" != "$code"
check "and a package code of its own" test "$(package_code "$work/newer.msi")" != "$(package_code "$msi")" \
    -a -n "$(package_code "$msi")"
check "and the same upgrade code" equal "$(property "$work/newer.msi" UpgradeCode)" "{$upgrade_code}"
check "a version Windows Installer cannot order is refused" test \
    "$(build 1.0.65535.0 "$work/bad.msi"; echo $?)" != 0 -a ! -e "$work/bad.msi"

snapshot before

# --- A silent install ----------------------------------------------------------------------------
check "msiexec /i /qn installs with status 0" equal "$(msiexec /i "$msi" "$work/install.log")" 0
check "into Program Files: the program alone" equal "$(installed_files)" 'arraydemo.exe '
check "the installed program is the one built" cmp -s "$(unix "$program_dir")/arraydemo.exe" "$exe"
check "for all users" equal "$(folder_of ALLUSERS "$work/install.log")" 1
# Windows puts a package's ProgramMenuFolder for all users in the all-users Start menu; Wine 8
# keeps the installing user's.
menu=$(folder_of ProgramMenuFolder "$work/install.log")
start_menu="${menu}Array demo.lnk"
check "a shortcut in the Start menu ($menu)" test -n "$menu" -a -f "$(unix "$start_menu")"
check "one shortcut, nowhere else" equal "$(shortcuts)" 1
probe shortcut "$start_menu" >"$work/shortcut.txt"
check "it starts the installed program" grep -qxF "target $program_dir\\arraydemo.exe" "$work/shortcut.txt"
check "one uninstall entry, by the product code" equal "$(entries)" "$code "
while read -r name expected; do
    check "uninstall entry: $name" equal "$(reg_value "$uninstall\\$code" "$name")" "$expected"
done <<EOF
DisplayName Array demo
DisplayVersion $version
Publisher arraydemo developers
NoModify 0x1
NoRepair 0x1
WindowsInstaller 0x1
EOF
check "uninstall entry: URLInfoAbout" equal "$(reg_value "$uninstall\\$code" URLInfoAbout)" "$web_address"

probe open "$start_menu"
check "the shortcut starts the program: its window appears" await_window "$title"
wine taskkill /IM arraydemo.exe >>"$work/wine.log" 2>&1
check "and closes when asked" await_window "$title" gone

check "installing it again: status 0" equal "$(msiexec /i "$msi")" 0
check "still one entry and one program" equal "$(entries)|$(installed_files)" "$code |arraydemo.exe "

# --- Upgrades and a downgrade --------------------------------------------------------------------
newer_code=$(product_code "$work/newer.msi")
check "$newer over it: status 0" equal "$(msiexec /i "$work/newer.msi")" 0
check "in place of $version: one entry, the new one" equal "$(entries)" "$newer_code "
check "its version $newer" equal "$(reg_value "$uninstall\\$newer_code" DisplayVersion)" "$newer"
check "one program, one shortcut" equal "$(installed_files)|$(shortcuts)" 'arraydemo.exe |1'

same_code=$(product_code "$work/same-build.msi")
check "$same_build, the same version to Windows Installer, over it: status 0" equal \
    "$(msiexec /i "$work/same-build.msi")" 0
check "replaces it too: one entry" equal "$(entries)" "$same_code "

touch -r "$(unix "$program_dir")/arraydemo.exe" "$work/stamp"
check "$version over the newer one is refused: status 1603" equal \
    "$(msiexec /i "$msi" "$work/downgrade.log")" 1603
check "the newer one stays, untouched" equal "$(entries)|$(installed_files)" "$same_code |arraydemo.exe "
check "its program too" test ! "$(unix "$program_dir")/arraydemo.exe" -nt "$work/stamp"
check "the refusal names the newer product" grep -q "NEWERFOUND = {\?$same_code" <(tr -d '\r' <"$work/downgrade.log")

# --- Removal -------------------------------------------------------------------------------------
check "msiexec /x /qn removes it with status 0" equal "$(msiexec /x "$work/same-build.msi")" 0
check "no entry" equal "$(entries)" ""
check "no program, no shortcut" equal "$(installed_files)|$(shortcuts)" "|0"
snapshot after
# Windows Installer keeps its own records: their folders and keys stay, empty.
installer_keys='\[Software\\\\(Classes\\\\Installer\\\\(Features|Products|UpgradeCodes)|Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer\\\\(UpgradeCodes|UserData\\\\S-1-5-18\\\\(Components|Products)))\]$'
check "no file or folder left but the installer's records" equal \
    "$(comm -13 "$work/before.files" "$work/after.files" | grep -vx 'd windows/Installer')" ""
check "which hold no file" equal "$(find "$drive/windows/Installer" -type f 2>/dev/null)" ""
check "no registry key left but the installer's empty ones" equal \
    "$(comm -13 "$work/before.keys" "$work/after.keys" | grep -vE "$installer_keys")" ""
check "no registry value names it" equal \
    "$(grep -il 'arraydemo\|Array demo' "$WINEPREFIX"/system.reg "$WINEPREFIX"/user.reg)" ""

# --- Beside the setup program --------------------------------------------------------------------
check "the setup program installs: status 0" equal "$(status_of "\"$(winepath -w "$setup")\" /S")" 0
check "the package over its installation is refused: status 1603" equal \
    "$(msiexec /i "$msi" "$work/over-setup.log")" 1603
check "the setup program's installation stays whole" equal "$(installed_files)" 'arraydemo.exe uninstall.exe '
check "with its one entry" equal "$(entries)" "arraydemo "
check "the refusal finds where it is" grep -qxF "Property(S): SETUPPROGRAM = $program_dir" \
    <(tr -d '\r' <"$work/over-setup.log")
check "its uninstaller removes it: status 0" equal \
    "$(status_of "\"$program_dir\\uninstall.exe\" /S _?=$program_dir")" 0
status_of "del \"$program_dir\\uninstall.exe\" & rmdir \"$program_dir\"" >/dev/null

check "then the package installs: status 0" equal "$(msiexec /i "$msi" "$work/after-setup.log")" 0
check "its files and its one entry" equal "$(installed_files)|$(entries)" "arraydemo.exe |$code " ||
    grep -E 'Action (start|ended) .*(RegisterProduct|PublishProduct)' <(tr -d '\r' <"$work/after-setup.log") >&2
check "the setup program over it stops: status 4" equal "$(status_of "\"$(winepath -w "$setup")\" /S")" 4
check "the package's installation stays whole" equal "$(installed_files)|$(entries)" "arraydemo.exe |$code " ||
    sed 's/^/      /' "$work/listing.txt" >&2
check "msiexec /x /qn removes it: status 0" equal "$(msiexec /x "$msi")" 0
check "nothing of it left" equal "$(installed_files)|$(entries)|$(shortcuts)" "||0"

# --- Windows older than the program needs --------------------------------------------------------
# The prefix tells Windows 7, 8.1 and 10 in turn (winecfg sets the version and the registry's
# CurrentVersion values). Both refuse 7 and 8.1 with a message that names the Windows found and
# the one needed, and says where the page runs (the setup program's in the system's language, the
# package's in English, as their other messages); both install on 10.
windows_version() { # Wine's name for it
    wine winecfg -v "$1" >>"$work/wine.log" 2>&1
    timeout 60 wineserver -w
}
current='HKLM\Software\Microsoft\Windows NT\CurrentVersion'
# The lines of the message box of that title that a command shows; the box is answered.
message_of() { # title command...
    local title=$1 pid
    shift
    "$@" >>"$work/wine.log" 2>&1 &
    pid=$!
    probe message "$title" 60 | sed -n 's/^text //p'
    wait "$pid" 2>/dev/null
    timeout 60 wineserver -w
}
page_hint="On Windows 7 and 8.1 the program runs as a page in Firefox 115 ESR or Chrome 109: open arraydemo-$version.html of the same release."
while read -r wine_name number build name; do
    windows_version "$wine_name"
    check "$name: the prefix says build $build" equal "$(reg_value "$current" CurrentBuildNumber)" "$build"
    check "$name: the setup program refuses silently with status 5" equal \
        "$(status_of "\"$(winepath -w "$setup")\" /S")" 5
    check "$name: the package refuses silently with status 1603" equal "$(msiexec /i "$msi")" 1603
    check "$name: nothing is installed" equal "$(installed_files)|$(entries)|$(shortcuts)" "||0"
    said=$(message_of "Array demo $version Setup" wine "$setup")
    check "$name: the setup program's message names it" grep -qF \
        "This computer has $name (version $number, build $build), which cannot start it." <<<"$said"
    check "$name:   and the Windows needed" grep -qF \
        "needs Windows 10 version 1809 (build 17763) or later, or Windows 11." <<<"$said"
    check "$name:   and where the page runs" grep -qF "$page_hint" <<<"$said"
    said=$(message_of "Установка Array demo $version" in_russian wine "$setup")
    check "$name:   in Russian where the system is Russian" grep -qF \
        "На этом компьютере $name (версия $number, сборка $build), в ней программа не запустится." <<<"$said"
    # Wine's Windows Installer titles a launch condition's message "Install Failed".
    said=$(message_of "Install Failed" wine msiexec /i "$(winepath -w "$msi")" /qb)
    check "$name: the package's message names it, the Windows needed and where the page runs" \
        grep -qF "needs Windows 10 version 1809 (build 17763) or later, or Windows 11; this computer has Microsoft $name (build $build), which cannot start it. $page_hint" <<<"$said"
    check "$name: still nothing installed" equal "$(installed_files)|$(entries)|$(shortcuts)" "||0"
done <<END
win7 6.1 7601 Windows 7
win81 6.3 9600 Windows 8.1
END
windows_version win10
build10=$(reg_value "$current" CurrentBuildNumber)
check "Windows 10 (build $build10): the package installs, status 0" equal "$(msiexec /i "$msi")" 0
check "  and goes, status 0" equal "$(msiexec /x "$msi")" 0
check "  the setup program installs, status 0" equal "$(status_of "\"$(winepath -w "$setup")\" /S")" 0
check "  and its uninstaller removes it, status 0" equal \
    "$(status_of "\"$program_dir\\uninstall.exe\" /S")" 0
timeout 120 wineserver -w
check "  nothing of it left" equal "$(installed_files)|$(entries)|$(shortcuts)" "||0"

summary windows-msi
