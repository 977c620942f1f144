#!/usr/bin/env bash
# The portable folder's packages for a computer lab, on a system that has nothing of the
# program's (a bare root of scripts/debian-root.sh, Debian 11: the C library 2.31, no Qt 6):
# the .deb installed there with apt, its menu entry starting the program for an ordinary user
# on a display of this machine, and removed again; the .rpm read by rpmlint and its files and
# requirements read by rpm: every library it requires is one of that root's, with the symbol
# versions it asks for. Run through
#   scripts/debian-root.sh bullseye --bare --host -- tests/package/lab-packages.sh DEB RPM
set -u
deb=$(realpath "${1:?usage: lab-packages.sh arraydemo-portable_VERSION_amd64.deb arraydemo-VERSION-1.x86_64.rpm}")
rpm=$(realpath "${2:?usage: lab-packages.sh DEB RPM}")
rootfs=${ARRAYDEMO_ROOT:?run through scripts/debian-root.sh SUITE --bare --host --}
here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"
# shellcheck source=../../scripts/xvfb.sh
. "$source_root/scripts/xvfb.sh"
# shellcheck source=../e2e/probes.sh
. "$here/../e2e/probes.sh"
# shellcheck source=entry.sh
. "$here/entry.sh"

id=org.arraydemo.arraydemo
user=1000
home=/home/pupil
work=$(mktemp -d)
XVFB_PID=""
WM_PID=""
app_pid=""
trap 'stop_processes "$app_pid" "$WM_PID" "$XVFB_PID"; rm -rf "$work"' EXIT
in_root() { chroot "$rootfs" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
# apt and dpkg, their output kept for when they fail.
quietly() { # LOG COMMAND...
    "${@:2}" >"$work/$1" 2>&1 || { sed 's/^/      /' "$work/$1" | tail -n 20; return 1; }
}
as_user() {
    chroot --userspec=$user:$user "$rootfs" /usr/bin/env -i "HOME=$home" PATH=/usr/bin:/bin \
        LANG=C.UTF-8 DISPLAY="${DISPLAY:-}" sh -c 'cd && exec "$@"' sh "$@"
}
# shellcheck disable=SC1091 # the root's
echo "NOTE  $(. "$rootfs/etc/os-release" && echo "$PRETTY_NAME"), $(in_root getconf GNU_LIBC_VERSION)"
in_root useradd -m -u $user -U -s /bin/sh pupil

# --- The .deb, with apt ------------------------------------------------------------------------
# One of its dependencies taken away first, so that apt has to bring it from the archive.
check "the system has no Qt 6" test -z "$(find "$rootfs/usr/lib" -name 'libQt6*' -print -quit)"
check "the .deb depends on libsm6, which the test removes" \
    grep -q 'libsm6' <<<"$(dpkg-deb -f "$deb" Depends)"
in_root dpkg --purge libsm6 >"$work/purge.log" 2>&1
check "  (removed)" test ! -e "$rootfs/usr/lib/x86_64-linux-gnu/libSM.so.6"
cp "$deb" "$rootfs/tmp/"
in_root apt-get update -qq >"$work/apt.log" 2>&1
check "apt installs the .deb with its dependencies" quietly install.log in_root env \
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")"
check "  libsm6 among them" test -e "$rootfs/usr/lib/x86_64-linux-gnu/libSM.so.6"
# shellcheck disable=SC2016 # dpkg-query's own field
check "  and dpkg has it installed" equal \
    "$(in_root dpkg-query -W -f='${Status}' arraydemo-portable)" "install ok installed"
check "  with the folder in /opt/arraydemo" test -x "$rootfs/opt/arraydemo/bin/arraydemo"
check "  the link /usr/bin/arraydemo" equal "$(readlink "$rootfs/usr/bin/arraydemo")" \
    ../../opt/arraydemo/arraydemo
check "  and no install script" test ! -e "$rootfs/var/lib/dpkg/info/arraydemo-portable.postinst"
entry=/usr/share/applications/$id.desktop
check "the menu entry is in every user's menu" test -f "$rootfs$entry"
check "  which desktop-file-validate takes" desktop-file-validate "$rootfs$entry"
check "  with its icon in four sizes" equal \
    "$(find "$rootfs/usr/share/icons/hicolor" -name "$id.png" | wc -l)" 4
check "  and one entry of that name only" equal \
    "$(find "$rootfs/usr/share/applications" "$rootfs/usr/local/share/applications" -name '*.desktop' 2>/dev/null | wc -l)" 1

# Started as the menu starts it: its Exec read as GLib reads it, run as the ordinary user.
mapfile -t argv < <(exec_of "$rootfs$entry")
start_xvfb
start_openbox "$work/openbox.log"
as_user "${argv[@]}" >"$work/menu.out" 2>&1 &
app_pid=$!
check "the program started from the menu entry (${argv[*]}) shows its window" await shows_window
if [ -n "${window:-}" ]; then
    geometry=$(xwininfo -id "$window")
    read -r client_x client_y <<<"$(origin_of <<<"$geometry")"
    check "  of 811 x 562" equal "$(size_of <<<"$geometry")" 811x562
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    key F5
    check "  and F5 lights line 6" await_line 6
    key alt+F4
    await_end 30
    check "  and closing it ends it with status 0" equal "$ended" 0
fi
stop_processes "$app_pid"
app_pid=""
check "apt removes the .deb" quietly remove.log in_root env DEBIAN_FRONTEND=noninteractive \
    apt-get remove -y -q arraydemo-portable
check "  leaving nothing in /opt, nor the menu entry" test ! -e "$rootfs/opt/arraydemo" -a \
    ! -e "$rootfs$entry" -a ! -e "$rootfs/usr/bin/arraydemo"

# --- The .rpm ----------------------------------------------------------------------------------
lint=$(rpmlint -c "$source_root/app/portable/rpmlint.toml" "$rpm" 2>&1)
while IFS= read -r l; do echo "      $l"; done <<<"$lint"
check "rpmlint finds no error" grep -q ' 0 errors' <<<"$(tail -n 1 <<<"$lint")"
check "the .rpm runs no script at install or removal" equal "$(rpm -qp --scripts "$rpm" 2>/dev/null)" ""
files=$(rpm -qpl "$rpm" 2>/dev/null)
check "  and holds the folder in /opt/arraydemo, the link, the manual and the menu's files, nothing else" equal \
    "$(grep -v -E '^/opt/arraydemo(/|$)|^/usr/bin/arraydemo$|^/usr/share/man/man1/arraydemo\.1\.gz$|^/usr/share/(applications|icons/hicolor/[0-9x]+/apps|metainfo)/org\.arraydemo\.arraydemo\.' <<<"$files")" ""
check "  offers nothing to other packages but itself" equal \
    "$(rpm -qp --provides "$rpm" 2>/dev/null | grep -v '^arraydemo\(([a-z0-9_-]*)\)\? = ')" ""

# Each library it requires is a file of the root's, and defines each symbol version asked of it.
found_in_root() { # SONAME [VERSION]
    local path
    path=$(in_root sh -c "ldconfig -p | awk -v s='$1' '\$1 == s && /x86-64/ { print \$NF; exit }'")
    [ -n "$path" ] || return 1
    [ -z "${2:-}" ] && return 0
    objdump -p "$rootfs$path" | awk '/^Version definitions:/ { on = 1 } /^$/ { on = 0 }
        on && $1 ~ /^[0-9]+$/ { print $4 }' | grep -qx "$2"
}
requires=$(rpm -qp --requires "$rpm" 2>/dev/null | grep -v '^rpmlib(')
missing=()
count=0
while IFS= read -r r; do
    [[ $r =~ ^([^()]+)\(([^()]*)\)\(64bit\)$ ]] || { missing+=("$r (not a library)"); continue; }
    count=$((count + 1))
    found_in_root "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" || missing+=("$r")
done <<<"$requires"
check "it requires $count libraries and symbol versions, each found in the root" equal "${missing[*]}" ""
newest=$(grep -o 'GLIBC_[0-9.]*' <<<"$requires" | sed 's/GLIBC_//' | sort -uV | tail -n 1)
check "  among them the C library's $newest, no newer than 2.28" equal \
    "$(printf '%s\n2.28\n' "$newest" | sort -V | tail -n 1)" 2.28
check "  and none of the folder's own libraries" equal "$(grep -E 'Qt6|libstdc|libxkbcommon' <<<"$requires")" ""
summary lab-packages
