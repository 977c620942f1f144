#!/usr/bin/env bash
# A root file system of another Debian release, for building and testing the project there as on
# a fresh machine of that release, without a container runtime.
#
#   scripts/debian-root.sh SUITE [KIND]               make the root once, print its folder
#   scripts/debian-root.sh SUITE [KIND] --key         print the folder it would use
#   scripts/debian-root.sh SUITE [KIND] -- CMD...     run CMD as root inside a scratch copy
#   scripts/debian-root.sh SUITE [KIND] --host -- CMD...
#                               run CMD here, with that scratch copy's folder in ARRAYDEMO_ROOT
#
# The root comes from Debian's archive through mmdebstrap (minimal variant) with what the project's
# own set-up installs for the Linux build and its suites (scripts/setup.sh --list), and with git,
# make and sudo. --bare makes instead the system a stock desktop stands on and nothing more: the
# C library, the C++ run-time, the X and Wayland client libraries, the graphics entry points,
# fontconfig and FreeType, D-Bus and GLib, the keyboard layouts, and xz to unpack an archive; no
# Qt, and no fonts (dpkg leaves out every file under /usr/share/fonts). --desktops makes the
# window managers and compositors of the desktops learners have, with what they need to run on
# Xvfb or headless and to be driven from outside (wtype, grim, wl-clipboard, D-Bus); the program
# and the X tools stay on the host. --build makes what building Qt and the program from source
# needs, for the portable folder built on an older release: the compiler, Ninja, the release's
# CMake with the libraries a newer CMake is built on, and the development files of the system
# libraries that folder takes from the desktop. --wine makes that release's Wine with the X tools
# the Windows test scripts drive it with, for the Windows program built here. It is kept in the cache
# folder (ARRAYDEMO_CACHE, default ~/.cache/arraydemo) as debian-SUITE-KEY (debian-SUITE-KIND-KEY),
# the key a hash of the suite, the package list and the way it is made; a failed make leaves
# nothing there. CMD runs on an overlay above that folder, so that the kept root stays as made,
# with /proc, /sys and /dev mounted, the host's name servers, the host's X sockets (/tmp/.X11-unix;
# for a CMD run inside, the host's whole /tmp, where X keeps its lock files too) and the work
# tree's tracked and untracked files copied to /src, its current folder; the overlay is gone when
# CMD ends, and so is anything CMD wrote outside /tmp and the folder ARRAYDEMO_ROOT_KEEP names
# (a folder of the host, bind-mounted at /keep); ARRAYDEMO_ROOT_TOOLS names another, bind-mounted
# at /tools, for tools built in such a root and kept on the host. Runs itself through sudo when not root.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cache=${ARRAYDEMO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/arraydemo}
usage="usage: debian-root.sh SUITE [--bare | --desktops | --build | --wine] [--key | -- CMD... | --host -- CMD...]"
suite=${1:?$usage}
shift
kind=full
case ${1:-} in
--bare | --desktops | --build | --wine)
    kind=${1#--}
    shift
    ;;
esac

log() { echo "debian-root: $*" >&2; }

mirror=http://deb.debian.org/debian
make_options=(--variant=minbase --components=main --aptopt='Acquire::Retries "3"')
if [ "$kind" = full ]; then
    mapfile -t packages < <(bash "$root/scripts/setup.sh" --list)
    packages+=(ca-certificates git make sudo)
    name=debian-$suite
elif [ "$kind" = desktops ]; then
    # KDE's frame (Breeze), and MATE's settings schemas, without which marco ends at start.
    packages=(xfwm4 kwin-x11 kwin-wayland kwin-style-breeze mutter marco mate-settings-daemon-common
        metacity icewm fluxbox openbox sway wtype grim wl-clipboard dbus dbus-bin libgl1-mesa-dri
        libegl-mesa0 fonts-dejavu-core xkb-data)
    name=debian-$suite-desktops
elif [ "$kind" = build ]; then
    packages=(build-essential ninja-build pkg-config perl patchelf file xz-utils libfontconfig1-dev
        libfreetype6-dev libdbus-1-dev libglib2.0-dev zlib1g-dev libx11-dev libx11-xcb-dev
        libxcb1-dev libxcb-icccm4-dev libxcb-image0-dev libxcb-keysyms1-dev libxcb-randr0-dev
        libxcb-render0-dev libxcb-render-util0-dev libxcb-shape0-dev libxcb-shm0-dev libxcb-sync-dev
        libxcb-xfixes0-dev libxcb-xinerama0-dev libxcb-xkb-dev libxcb-xinput-dev libxcb-util-dev
        libxkbcommon-dev libxkbcommon-x11-dev libsm-dev libice-dev libwayland-dev libwayland-bin
        libatspi2.0-dev libgl-dev libegl-dev libxcb-glx0-dev
        cmake libcurl4-openssl-dev libarchive-dev libjsoncpp-dev librhash-dev libuv1-dev
        libexpat1-dev libzstd-dev liblzma-dev libbz2-dev)
    name=debian-$suite-build
elif [ "$kind" = wine ]; then
    # locales: the Russian locale that in_russian makes needs glibc's locale sources. DejaVu:
    # under Wine the bold texts fall back to DejaVu Sans Condensed, as on this machine (Wine's
    # Tahoma Bold draws no heavier than its regular face).
    packages=(wine wine64 fonts-wine fonts-dejavu-core fonts-dejavu-extra xvfb xauth openbox
        xdotool xclip x11-utils x11-xkb-utils x11-xserver-utils imagemagick bc python3 locales)
    name=debian-$suite-wine
else
    # Debian 13 renamed GLib's library package in its 64-bit time transition.
    glib=libglib2.0-0
    [ "$suite" = trixie ] && glib=libglib2.0-0t64
    packages=(libstdc++6 libgcc-s1 libx11-6 libx11-xcb1 libxau6 libxdmcp6 libice6 libsm6 libxcb1
        libxcb-glx0 libxcb-randr0 libxcb-render0 libxcb-shape0 libxcb-shm0 libxcb-sync1
        libxcb-xfixes0 libxcb-xkb1 libxcb-xinput0 libwayland-client0 libwayland-cursor0
        libwayland-egl1 libegl1 libgl1 libglx0 libopengl0 libfontconfig1 libfreetype6 libexpat1
        libdbus-1-3 "$glib" zlib1g xkb-data xz-utils)
    make_options+=(--dpkgopt='path-exclude=/usr/share/fonts/*')
    name=debian-$suite-bare
fi
key=$( { echo "$suite $mirror"; printf '%s\n' "${make_options[@]}" "${packages[@]}" | sort; } |
    sha256sum | cut -c1-12)
tree=$cache/$name-$key

if [ "${1:-}" = --key ]; then
    echo "$tree"
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    # Made and entered as root; the cache then is root's unless ARRAYDEMO_CACHE names one.
    made=()
    [ "$kind" = full ] || made=("--$kind")
    exec sudo --preserve-env=ARRAYDEMO_CACHE,ARRAYDEMO_ROOT_KEEP,ARRAYDEMO_ROOT_TOOLS,CI,JOBS,WERROR,SOURCE_DATE_EPOCH bash "$0" "$suite" \
        "${made[@]}" "$@"
fi

if [ ! -f "$tree/.complete" ]; then
    # One make of a root at a time: another waits for it and takes what it made.
    mkdir -p "$cache"
    exec 8>"$cache/$name-$key.lock"
    flock 8
    if [ ! -f "$tree/.complete" ]; then
        # Under the lock that setup.sh takes: two roots made at once (make -j) install it once.
        (
            flock 9
            command -v mmdebstrap >/dev/null 2>&1 || {
                log "installing mmdebstrap"
                DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
                    mmdebstrap >&2
            }
        ) 9>"${TMPDIR:-/tmp}/arraydemo-setup-$(id -u).lock"
        rm -rf "$tree" "$tree.making"
        start=$(date +%s)
        log "making Debian $suite from $mirror (a few minutes)"
        # Recommends stay out, as the project's set-up leaves them out.
        if ! mmdebstrap "${make_options[@]}" --include="$(IFS=,; echo "${packages[*]}")" \
            --aptopt='APT::Install-Recommends "false"' \
            "$suite" "$tree.making" "$mirror" >"$cache/$name-$key.log" 2>&1; then
            tail -n 30 "$cache/$name-$key.log" >&2
            rm -rf "$tree.making"
            log "making Debian $suite failed; its log: $cache/$name-$key.log"
            exit 1
        fi
        mv "$tree.making" "$tree"
        echo "made in $(($(date +%s) - start)) s, $(date -u +%F), $(cat "$tree/etc/debian_version")" \
            >"$tree/.complete"
        log "made in $(($(date +%s) - start)) s: $tree"
    fi
    flock -u 8
    exec 8>&-
fi

where=inside
if [ "${1:-}" = --host ]; then
    where=host
    shift
fi
if [ "${1:-}" != -- ]; then
    [ "$where" = inside ] || { echo "$usage" >&2; exit 2; }
    echo "$tree"
    exit 0
fi
shift
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }

# A scratch overlay above the kept root; where the kernel refuses an overlay, a copy.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/debian-$suite-XXXXXX")
mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -l "${mounted[$i]}" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
on() { # SOURCE TARGET [mount options...]
    local source=$1 target=$2
    shift 2
    mkdir -p "$target"
    mount "$@" "$source" "$target"
    mounted+=("$target")
}
top=$scratch/root
mkdir -p "$scratch/upper" "$scratch/work" "$top"
if ! on overlay "$top" -t overlay \
    -o "lowerdir=$tree,upperdir=$scratch/upper,workdir=$scratch/work" 2>/dev/null; then
    log "no overlay here: copying the root"
    cp -a "$tree/." "$top/"
fi
on proc "$top/proc" -t proc
on /sys "$top/sys" --rbind
on /dev "$top/dev" --rbind
on devpts "$top/dev/pts" -t devpts -o newinstance,ptmxmode=0666
if [ "$where" = inside ]; then
    # X servers started in the root (Xvfb, Weston's XWayland) choose their display by the lock
    # files in /tmp and take its socket in /tmp/.X11-unix: with a /tmp of its own, one there took
    # the number of a server here, removed that server's socket and left the root's clients on
    # this machine's server. So a CMD run inside shares this machine's /tmp.
    on /tmp "$top/tmp" --bind
else
    on tmpfs "$top/tmp" -t tmpfs
    # Until an X server has run since /tmp was emptied (a boot, Debian 13's /tmp in memory), the
    # folder is not there to share: made as X itself makes it, for the servers to come.
    if [ ! -d /tmp/.X11-unix ]; then
        install -d -m 1777 -o root -g root /tmp/.X11-unix
    fi
    mkdir -p "$top/tmp/.X11-unix"
    on /tmp/.X11-unix "$top/tmp/.X11-unix" --bind
fi
if [ -n "${ARRAYDEMO_ROOT_KEEP:-}" ]; then
    mkdir -p "$ARRAYDEMO_ROOT_KEEP"
    on "$ARRAYDEMO_ROOT_KEEP" "$top/keep" --bind
fi
if [ -n "${ARRAYDEMO_ROOT_TOOLS:-}" ]; then
    mkdir -p "$ARRAYDEMO_ROOT_TOOLS"
    on "$ARRAYDEMO_ROOT_TOOLS" "$top/tools" --bind
fi
cp -L /etc/resolv.conf "$top/etc/resolv.conf"

# The work tree as a fresh clone would have it, with the changes not yet committed.
mkdir -p "$top/src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -C "$top/src" -xf -
# The Makefile lists the sources through git.
git -C "$top/src" init -q
git -C "$top/src" add -A

status=0
if [ "$where" = host ]; then
    log "Debian $(cat "$top/etc/debian_version") at $top"
    ARRAYDEMO_ROOT=$top "$@" || status=$?
else
    log "entering Debian $(cat "$top/etc/debian_version")"
    chroot "$top" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" JOBS="${JOBS:-}" WERROR="${WERROR:-OFF}" \
        ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH"} \
        sh -c 'cd /src && exec "$@"' sh "$@" || status=$?
fi
cleanup
trap - EXIT
exit "$status"
