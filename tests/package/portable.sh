#!/usr/bin/env bash
# The portable folder on a system that has nothing of the program's: unpacked by an ordinary user
# in a bare root of scripts/debian-root.sh (no Qt, no fonts), every library found in the folder or
# among the system's allowed ones, nothing asking for a newer C library than its README says nor
# for a newer C++ run-time than its own, the launcher's choice of that run-time, the window
# driven through the end-to-end and Wayland checks on a display of this machine and read through
# AT-SPI, the menu entry of install.sh, and the launcher's refusal of an old C library. Run through
#   scripts/debian-root.sh SUITE --bare --host -- tests/package/portable.sh ARCHIVE
# which mounts the root and names it in ARRAYDEMO_ROOT; the display, xdotool and xclip stay here.
set -u
archive=$(realpath "${1:?usage: portable.sh arraydemo-VERSION-linux-x86_64.tar.xz}")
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

glibc=2.28
name=$(basename "$archive" .tar.xz)
user=1000
home=/home/pupil
dir=$home/$name
work=$(mktemp -d)
XVFB_PID=""
trap 'stop_processes "$XVFB_PID"; rm -rf "$work"' EXIT
mapfile -t allowed < <(awk '!/^#/ && NF { print $1 }' "$source_root/app/portable/system-libraries")
# The C++ run-time comes from the system where it serves, else from lib/runtime (the launcher's
# choice, checked below).
allowed+=(libstdc++.so.6 libgcc_s.so.1)

# A command as the root's ordinary user, in its home folder, with what the caller's environment
# says of the display, the language and Qt.
as_user() {
    local pass=("HOME=$home" PATH=/usr/bin:/bin LANG="${LANG:-C.UTF-8}") v
    for v in DISPLAY WAYLAND_DISPLAY WAYLAND_DEBUG XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS LC_ALL \
        LANGUAGE $(compgen -v QT_); do
        [ -n "${!v+x}" ] && pass+=("$v=${!v}")
    done
    chroot --userspec=$user:$user "$rootfs" /usr/bin/env -i "${pass[@]}" sh -c 'cd && exec "$@"' sh "$@"
}

# shellcheck disable=SC1091 # the root's
echo "NOTE  $(. "$rootfs/etc/os-release" && echo "$PRETTY_NAME"), $(chroot "$rootfs" getconf GNU_LIBC_VERSION)"
check "the system has no Qt" test -z "$(find "$rootfs/usr/lib" -name 'libQt*' -print -quit)"
check "  and no font file" test -z "$(find "$rootfs/usr/share/fonts" -type f -print -quit 2>/dev/null)"
chroot "$rootfs" useradd -m -u $user -U -s /bin/sh pupil
cp "$archive" "$rootfs$home/"
chown $user:$user "$rootfs$home/$(basename "$archive")"
check "the user unpacks the archive in the home folder" as_user tar xf "$(basename "$archive")"
check "  into one folder of the archive's name" equal \
    "$(cd "$rootfs$home" && find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' -printf '%P\n')" "$name"
check "  owned by the user" equal "$(find "$rootfs$dir" ! -uid $user | head -n 3)" ""

elves() { # FOLDER, as the root sees it: its ELF files, as the root names them
    local f
    while IFS= read -r -d '' f; do
        [[ $(file -b "$f") == ELF* ]] && echo "${f#"$rootfs"}"
    done < <(find "$rootfs$1" -type f -print0)
}

# Every library each file of the folder names is found, in the folder or as one of the allowed
# system libraries; prints what is not. ldd runs in the root, as the run-time linker would.
libraries_resolve() { # FOLDER
    local f soname path faults=0 is
    while IFS= read -r f; do
        declare -A where=()
        local listing
        listing=$(as_user ldd "$f" 2>&1)
        if grep -q 'not found' <<<"$listing"; then
            echo "      $f: $(grep 'not found' <<<"$listing" | tr -s ' \t' ' ' | paste -sd ';')"
            faults=$((faults + 1))
        fi
        while read -r soname path; do
            where[$soname]=$path
        done < <(awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 }' <<<"$listing")
        for soname in $(objdump -p "$rootfs$f" | awk '$1 == "NEEDED" { print $2 }'); do
            path=${where[$soname]:-}
            [ -n "$path" ] || continue # reported above
            case "$path" in "$1"/*) continue ;; esac
            is=no
            for a in "${allowed[@]}"; do [ "$soname" = "$a" ] && is=yes; done
            if [ "$is" = no ]; then
                echo "      $f takes $soname from the system ($path), which is not one it may"
                faults=$((faults + 1))
            fi
        done
        unset where
    done < <(elves "$1")
    [ "$faults" -eq 0 ]
}

check "the folder holds the program, its plugins and libraries" test \
    "$(elves "$dir" | grep -c '/bin/arraydemo$\|/plugins/platforms/libqxcb.so$\|/lib/libQt6Core.so.6$')" -eq 3
check "ldd finds every library of every file, in the folder or among the system's allowed ones" \
    libraries_resolve "$dir"

versions=$source_root/scripts/symbol-versions.sh
own() { # PREFIX: the newest version of that prefix the folder's C++ run-time defines
    bash "$versions" newest "$1" "$rootfs$dir/lib/runtime/libstdc++.so.6" --defined
}
above() { bash "$versions" above "$rootfs$1" GLIBC "$glibc" GLIBCXX "$(own GLIBCXX)" CXXABI "$(own CXXABI)"; }
check "no file asks for a C library newer than $glibc, nor for more of the C++ run-time than the folder's (GLIBCXX_$(own GLIBCXX))" \
    equal "$(above "$dir")" ""
# The same check with one library of a folder built for the C library 2.35, as Debian 12 makes it.
newer=$home/newer
as_user cp -a "$dir" "$newer"
cp /usr/lib/x86_64-linux-gnu/libQt6Core.so.6 "$rootfs$newer/lib/libQt6Core.so.6"
check "with Debian 12's libQt6Core in it, the check fails naming it and its versions" equal \
    "$(above "$newer")" "lib/libQt6Core.so.6 GLIBC_2.35 GLIBCXX_3.4.30 CXXABI_1.3.13"
as_user rm -rf "$newer"
check "the README names the C library it needs" grep -q "GNU C library $glibc or later" "$rootfs$dir/README.txt"

# A library left out of the folder: the check above says which, and the program does not start
# where a display is. One the program needs itself, and one only the X11 platform plugin needs.
start_xvfb
for left_out in libQt6Widgets.so.6 libxcb-icccm.so.4; do
    broken=$home/broken
    as_user rm -rf "$broken"
    as_user cp -a "$dir" "$broken"
    as_user rm "$broken/lib/$left_out"
    libraries_resolve "$broken" >"$work/resolve.txt"
    status=$?
    check "with lib/$left_out left out, the library check fails" test "$status" -ne 0
    check "  naming it" grep -q "$left_out => not found" "$work/resolve.txt"
    as_user timeout 10 "$broken/arraydemo" >/dev/null 2>"$work/broken.err"
    status=$?
    check "  and the program does not start (status $status)" test "$status" -ne 0 -a "$status" -ne 124
    check "  saying why" grep -q "$left_out: cannot open shared object file\|Could not load the Qt platform plugin \"xcb\"" \
        "$work/broken.err"
done
as_user rm -rf "$home/broken"

# The same window as the build it was made from, drawn here with this machine's Qt and fonts:
# with the folder's Tahoma and libraries every pixel matches but for the shades of antialiased
# edges, which follow the root's own FreeType (Debian 13's is newer).
window_shown() {
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
    [ -n "$id" ]
}
# A window shown may not be painted yet. Qt paints it whole, so one point that has its colour
# (the right margin of the listing's first line, white) tells that the picture is all there.
window_drawn() { # FILE
    local x y
    read -r x y <<<"$(line_at 1)"
    import -window "$id" "$1" 2>/dev/null &&
        [ "$(convert "$1" -format "%[pixel:p{$x,$y}]" info:)" = "srgb(255,255,255)" ]
}
picture() { # FILE COMMAND...: the window's picture once it is drawn
    "${@:2}" >/dev/null 2>&1 &
    local pid=$! id=""
    await window_shown && await window_drawn "$1"
    stop_processes "$pid"
}
# Which C++ run-time the program started by the launcher has loaded, once its window is there.
runtime_in_use() {
    # Through exec all along (chroot, env, the launcher), so that $! is the program.
    (exec chroot --userspec=$user:$user "$rootfs" /usr/bin/env -i "HOME=$home" PATH=/usr/bin:/bin \
        "DISPLAY=$DISPLAY" "LANG=${LANG:-C.UTF-8}" "$dir/arraydemo") >/dev/null 2>&1 &
    local pid=$! id=""
    await window_shown &&
        grep -o '/[^ ]*/libstdc++\.so\.6[^ ]*$' "/proc/$pid/maps" | sort -u | sed "s|^$rootfs||"
    stop_processes "$pid"
}
system_runtime=$(realpath "$rootfs$(as_user sh -c 'ldconfig -p 2>/dev/null || /sbin/ldconfig -p' |
    awk '$1 == "libstdc++.so.6" && /x86-64/ { print $NF; exit }')")
check "where the system's C++ run-time serves (GLIBCXX_$(bash "$versions" newest GLIBCXX "$system_runtime" --defined) here), the program takes it" \
    equal "$(runtime_in_use)" "${system_runtime#"$rootfs"}"
# Without one, as where the system's is too old: the folder's, through the launcher.
mv "$system_runtime" "$work/system-libstdc++"
check "  without it, the folder's lib/runtime" equal "$(runtime_in_use)" "$dir/lib/runtime/libstdc++.so.6"
mv "$work/system-libstdc++" "$system_runtime"

built=$source_root/build/app/arraydemo
if [ -x "$built" ]; then
    picture "$work/built.png" "$built"
    picture "$work/portable.png" as_user "$dir/arraydemo"
    any=$(compare -metric AE "$work/built.png" "$work/portable.png" null: 2>&1)
    differ=$(compare -metric AE -fuzz 10% "$work/built.png" "$work/portable.png" null: 2>&1)
    check "the window looks as the build's it came from on this machine (of $any pixels that differ in shade, $differ by more than 10 %)" \
        equal "$differ" 0
else
    echo "NOTE  no $built to compare the window with"
fi
stop_processes "$XVFB_PID"
XVFB_PID=""
unset DISPLAY

# --- The window ----------------------------------------------------------------------------
# The end-to-end checks start the program through this, on the display they make here. It is
# as_user, exec'ing the chroot so that the process the checks started is the program.
wrapper() { # FILE UID
    {
        echo '#!/usr/bin/env bash'
        declare -f as_user | sed 's/^    chroot /    exec chroot /'
        echo "home=$home user=$2 rootfs=$rootfs"
        echo "as_user '$dir/arraydemo' \"\$@\""
    } >"$1"
    chmod 755 "$1"
}
wrapper "$work/arraydemo" "$user"
bash "$here/../e2e/e2e.sh" "$work/arraydemo" >"$work/e2e.log" 2>&1
status=$?
outline "$work/e2e.log"
check "the unpacked program passes the end-to-end checks" test "$status" -eq 0

# --- In a Wayland session -------------------------------------------------------------------
# The Wayland checks make their folders, Weston's socket among them, under TMPDIR: here a folder
# of this machine bound into the root at the same path. Weston's runtime folder admits only its
# owner, this machine's root, so there the program runs as the root's root.
shared=$(mktemp -d /tmp/portable-wayland-XXXXXX)
mkdir -p "$rootfs$shared"
mount --bind "$shared" "$rootfs$shared"
wrapper "$work/arraydemo-wayland" 0
TMPDIR=$shared bash "$here/../e2e/wayland.sh" "$work/arraydemo-wayland" >"$work/wayland.log" 2>&1
status=$?
umount "$rootfs$shared"
rm -rf "$shared"
outline "$work/wayland.log"
check "the unpacked program passes the Wayland checks, through XWayland and natively" test "$status" -eq 0

# --- Through AT-SPI, as a screen reader reads it ------------------------------------------------
# The buses are this machine's, with their sockets in a folder bound into the root at the same
# path: the session bus's, and the accessibility bus's, which its launcher makes in
# XDG_RUNTIME_DIR. Both admit their owner only, this machine's root, so the program runs as the
# root's root.
shared=$(mktemp -d /tmp/portable-atspi-XXXXXX)
mkdir -p "$rootfs$shared"
mount --bind "$shared" "$rootfs$shared"
bus_pid=$(dbus-daemon --session --address="unix:path=$shared/bus" --fork --print-pid)
DBUS_SESSION_BUS_ADDRESS=unix:path=$shared/bus ARRAYDEMO_OWN_BUS=1 XDG_RUNTIME_DIR=$shared \
    bash "$here/../e2e/atspi.sh" "$work/arraydemo-wayland" >"$work/atspi.log" 2>&1
status=$?
stop_processes "$bus_pid"
umount "$rootfs$shared"
rm -rf "$shared"
outline "$work/atspi.log"
check "the unpacked program's accessible tree reads as the build's, through AT-SPI" test "$status" -eq 0

# --- The launcher on a C library too old -----------------------------------------------------
# A getconf that answers as Ubuntu 18.04's C library would, first on the user's path.
as_user mkdir -p old
printf '#!/bin/sh\necho glibc 2.27\n' >"$rootfs$home/old/getconf"
chmod 755 "$rootfs$home/old/getconf"
as_user env PATH="$home/old:/usr/bin:/bin" DISPLAY= "$dir/arraydemo" >/dev/null 2>"$work/old.err"
check "on a C library of 2.27 the launcher ends with status 1" equal "$?" 1
check "  saying what it found and what it needs, and where to turn" grep -q \
    "its GNU C library is 2.27. This build needs the GNU C library $glibc or later (Astra Linux SE 1.7, RED OS 7.3.*runs in a browser" \
    "$work/old.err"

# --- The menu entry ----------------------------------------------------------------------------
id=org.arraydemo.arraydemo
entry=$home/.local/share/applications/$id.desktop
menu_files() { (cd "$rootfs$home/.local/share" 2>/dev/null && find . -type f | LC_ALL=C sort); }
# In a folder whose path has a space, a dollar and a percent sign, as a user's may.
odd="$home/My \$chool 100%"
as_user mkdir -p "$odd"
as_user cp -a "$dir" "$odd/"
check "install.sh adds the entry" as_user "$odd/$name/install.sh"
check "  which desktop-file-validate takes" desktop-file-validate "$rootfs$entry"
check "  and whose Exec GLib reads as the folder's launcher" equal "$(exec_of "$rootfs$entry")" \
    "$odd/$name/arraydemo"
check "  with the icon in four sizes" equal "$(menu_files | grep -c "/apps/$id.png$")" 4
check "  the same pictures as the folder's" cmp -s "$rootfs$home/.local/share/icons/hicolor/48x48/apps/$id.png" \
    "$rootfs$dir/share/icons/hicolor/48x48/apps/$id.png"
check "  named as the .deb's entry" grep -qx 'Name=Array demo' "$rootfs$entry"
check "install.sh --uninstall takes them out" as_user "$odd/$name/install.sh" --uninstall
check "  leaving nothing in the user's data folder" equal "$(menu_files)" ""
check "  and the folder as it was" test -x "$rootfs$odd/$name/bin/arraydemo" -a -x "$rootfs$odd/$name/arraydemo"
as_user "$dir/install.sh" --system >/dev/null 2>"$work/system.err"
check "--system as the user is refused" equal "$?" 1
check "  saying it needs root" grep -q 'needs root' "$work/system.err"
check "--system as root puts the entry in /usr/local/share" \
    chroot "$rootfs" sh -c "'$dir/install.sh' --system >/dev/null && test -f /usr/local/share/applications/$id.desktop"
check "  whose Exec GLib reads as the folder's launcher" equal \
    "$(exec_of "$rootfs/usr/local/share/applications/$id.desktop")" "$dir/arraydemo"
check "  and --uninstall takes it out" chroot "$rootfs" sh -c \
    "'$dir/install.sh' --system --uninstall >/dev/null && ! test -e /usr/local/share/applications/$id.desktop && ! test -e /usr/local/share/icons/hicolor/48x48/apps/$id.png"

summary portable
