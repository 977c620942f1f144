#!/usr/bin/env bash
# scripts/debian-root.sh on a machine whose /tmp was just emptied, as after a boot or with Debian
# 13's /tmp in memory, before any X server has made /tmp/.X11-unix: in a mount namespace of its
# own with an empty /tmp, a command beside the root (--host) and one inside it both run, the
# folder is made as X makes it, and an X server started then is reached from inside the root.
# Then the .deb packed in that /tmp in memory is the build's (make package), byte for byte.
# Usage: fresh-tmp.sh SUITE [KIND], a root that scripts/debian-root.sh makes or has made.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ "$(id -u)" != 0 ]; then exec sudo bash "$0" "$@"; fi
if [ "${1:-}" != --namespace ]; then
    exec unshare --mount --propagation private bash "$0" --namespace "$@"
fi
shift
suite=${1:?usage: fresh-tmp.sh SUITE [KIND]}
shift
# shellcheck source=../checks.sh
. "$here/../checks.sh"

# The root's overlay and a copy of the work tree are made in /tmp.
mount -t tmpfs -o size=1g,mode=1777 tmpfs /tmp || exit 1
check "/tmp is empty" equal "$(find /tmp -mindepth 1 | wc -l)" 0
cd "$root" || exit 1
# shellcheck disable=SC2016 # the commands beside the root expand their own variables
check "with no /tmp/.X11-unix, a command beside the root runs" \
    bash scripts/debian-root.sh "$suite" "$@" --host -- \
    bash -c 'test -d "$ARRAYDEMO_ROOT/tmp/.X11-unix"'
check "  and /tmp/.X11-unix is made as X makes it: root's, sticky, for all" \
    equal "$(stat -c '%U %G %a' /tmp/.X11-unix 2>&1)" "root root 1777"
# shellcheck disable=SC2016
check "  and an X server started then is reached from inside the root" \
    bash scripts/debian-root.sh "$suite" "$@" --host -- bash -c '
        . scripts/xvfb.sh
        start_xvfb || exit 1
        test -S "$ARRAYDEMO_ROOT/tmp/.X11-unix/X${DISPLAY#:}"
        status=$?
        kill "$XVFB_PID"
        exit "$status"'
rm -rf /tmp/.X11-unix
check "with no /tmp/.X11-unix, a command inside the root runs" \
    bash scripts/debian-root.sh "$suite" "$@" -- test -d /tmp

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/CMakeCache.txt")
deb=$root/build/arraydemo_${version}_amd64.deb
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(bash "$root/scripts/release-date.sh")}
if check "make package has made a .deb" test -f "$deb"; then
    (cd "$root/build" && umask 022 && cpack -G DEB -B /tmp/package >/tmp/cpack.log 2>&1)
    check "a .deb packed in /tmp in memory is the same as the build's" \
        cmp "$deb" "/tmp/package/$(basename "$deb")" ||
        diff <(dpkg-deb -f "$deb") <(dpkg-deb -f "/tmp/package/$(basename "$deb")") | sed 's/^/      /'
fi
summary fresh-tmp
