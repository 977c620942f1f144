#!/usr/bin/env bash
# Builds the Qt of the portable Linux folder once per machine: Qt 6.4.2 from Debian 12's own
# qt6-base and qt6-wayland sources, shared, compiled in a Debian 11 root (GCC 10, C library 2.31)
# with app/portable/glibc-2.28.h forced into every file, so that nothing built with it asks for
# a C library newer than 2.28; and CMake 3.25 from Debian 12's source beside it (configured by
# Debian 11's CMake 3.18 on Debian 11's libraries), since the project needs 3.25. Both go into one prefix in the cache outside the work
# tree, keyed by the sources, the options, the header and the root; the root mounts it at
# /tools (tools/qt, tools/cmake). Prints the prefix on standard output; progress goes to
# standard error.
#
#   scripts/qt-portable.sh            build when the cache lacks it, then print the prefix
#   scripts/qt-portable.sh --key      print the prefix the current options would use
#
# ARRAYDEMO_CACHE and ARRAYDEMO_CACHE_ARCHIVES work as for scripts/qt-mingw.sh: a packed prefix
# of this very key, whose sum matches, is unpacked instead of building.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cache=${ARRAYDEMO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/arraydemo}
jobs=${JOBS:-$(nproc)}
suite=bullseye

qt_version=6.4.2
sources=("qt6-base 6.4.2+dfsg-10" "qt6-wayland 6.4.2-1" "cmake 3.25.1-1")
compat=app/portable/glibc-2.28.h

# Core, Gui, Widgets, D-Bus (the accessibility bridge and the input method), the X11 and
# Wayland platforms with the input methods. OpenGL stays in:
# the program paints with the raster engine, but Qt 6.4 draws a Wayland window's title bar
# only when a client buffer integration (EGL's) is there. Fonts come through the system's
# fontconfig and FreeType, text shaping and the image code from Qt's own copies; no ICU, whose
# 30 MB the program does not need.
options=(
    -release -shared -no-pch
    -nomake examples -nomake tests
    -opengl desktop -no-feature-vulkan
    -xcb -dbus-linked -glib -fontconfig -system-freetype -system-zlib
    -no-icu -qt-pcre -qt-harfbuzz -qt-libpng -no-libjpeg -no-gif -no-ico -no-zstd
    -no-gtk -no-libinput -no-evdev -no-mtdev -no-tslib -no-feature-linuxfb -no-feature-vnc
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent
    -no-feature-xml -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
    -no-feature-textodfwriter -no-feature-testlib
)
# The client side alone, with the shell of the desktops' compositors (xdg-shell) and the EGL
# integration: no compositor, no other shells, no server buffers.
wayland_options=(-no-feature-wayland-server
    -no-feature-wayland-client-fullscreen-shell-v1 -no-feature-wayland-client-ivi-shell
    -no-feature-wayland-client-wl-shell -no-feature-wayland-client-qt-shell
    -no-feature-wayland-brcm -no-feature-wayland-drm-egl-server-buffer
    -no-feature-wayland-libhybris-egl-server-buffer -no-feature-wayland-dmabuf-server-buffer
    -no-feature-wayland-shm-emulation-server-buffer -no-feature-wayland-vulkan-server-buffer)

inside() { # in the root, with the sources and logs in /keep and the prefix at /tools
    local flags="-include /src/$compat"
    export PATH=/tools/cmake/bin:$PATH
    set -x
    mkdir -p /keep/build/cmake /keep/build/qt /keep/build/wayland
    cd /keep/build/cmake
    # Configured by Debian 11's CMake, on Debian 11's libraries, without its dialogs and tests.
    /usr/bin/cmake /keep/src/cmake -G Ninja -DCMAKE_INSTALL_PREFIX=/tools/cmake \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_USE_SYSTEM_LIBRARIES=ON -DBUILD_CursesDialog=OFF \
        -DBUILD_QtDialog=OFF -DBUILD_TESTING=OFF -DCMake_BUILD_LTO=OFF >/keep/cmake.log 2>&1
    ninja -j"$jobs" >>/keep/cmake.log 2>&1
    ninja install >>/keep/cmake.log 2>&1
    cd /keep/build/qt
    /keep/src/qt/configure -prefix /tools/qt "${options[@]}" -- -G Ninja \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/keep/configure.log 2>&1
    ninja -j"$jobs" >/keep/build.log 2>&1
    ninja install >/keep/install.log 2>&1
    cd /keep/build/wayland
    /tools/qt/bin/qt-configure-module /keep/src/wayland "${wayland_options[@]}" -- \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/keep/configure-wayland.log 2>&1
    ninja -j"$jobs" >/keep/build-wayland.log 2>&1
    ninja install >/keep/install-wayland.log 2>&1
}
if [ "${1:-}" = --inside ]; then
    inside
    exit 0
fi

key=$( {
    printf '%s\n' "${sources[@]}" "${options[@]}" -- "${wayland_options[@]}"
    declare -f inside
    cat "$root/$compat"
    basename "$(bash "$root/scripts/debian-root.sh" "$suite" --build --key)"
} | sha256sum | cut -c1-12)
prefix=$cache/qt-$qt_version-linux-glibc2.28-$key

log() { echo "qt-portable: $*" >&2; }
# shellcheck source=qt-cache.sh
. "$root/scripts/qt-cache.sh"
have_prefix "$prefix" "${1:-}" && exit 0

# One build at a time: another waits for it and takes what it made.
exec 8>"$prefix.lock"
flock 8
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$work/tools"
# Leaves no half-filled prefix behind: only a finished build moves to $prefix.
trap 'rm -rf "$work"' EXIT
start=$(date +%s)
for s in "${sources[@]}"; do
    read -r package version <<<"$s"
    case $package in qt6-base) folder=qt ;; qt6-wayland) folder=wayland ;; *) folder=$package ;; esac
    fetch_source "$work" "$package" "$version" "$work/src/$folder"
done
log "sources unpacked ($(($(date +%s) - start)) s); building CMake, Qt and its Wayland" \
    "platform in Debian $suite with $jobs jobs (about 40 minutes on two cores)"

# The step that runs, with the build's progress, every 30 s: the build's logs are the host's.
ARRAYDEMO_ROOT_KEEP=$work ARRAYDEMO_ROOT_TOOLS=$work/tools JOBS=$jobs \
    bash "$root/scripts/debian-root.sh" "$suite" --build -- bash scripts/qt-portable.sh --inside \
    >"$work/steps.log" 2>&1 &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
    sleep 30
    step=$(sed -n 's/^+ \(cd \/keep\/build\/[a-z]*\)$/\1/p' "$work/steps.log" | tail -n 1)
    progress=$(cat "$work"/cmake.log "$work"/build*.log 2>/dev/null | grep -o '^\[[0-9]*/[0-9]*\]' | tail -n 1 || true)
    log "${step:-starting}${progress:+ $progress}, $(($(date +%s) - start)) s"
done
if ! wait "$pid"; then
    log "the build failed; its last step and the end of that step's log:"
    tail -n 5 "$work/steps.log" >&2
    last=$(find "$work" -maxdepth 1 -name "*.log" -printf "%T@ %p\n" | sort -n | tail -n 1 | cut -d" " -f2-)
    grep -n -E 'error:|FAILED:|CMake Error' "$last" | head -n 20 >&2 || true
    tail -n 30 "$last" >&2
    mkdir -p "$prefix.logs"
    cp "$work"/*.log "$prefix.logs/"
    log "every log: $prefix.logs"
    exit 1
fi
# The licences of what the folder takes from these sources.
mkdir -p "$work/tools/licenses"
cp "$work/src/qt/debian/copyright" "$work/tools/licenses/qt6-base"
cp "$work/src/wayland/debian/copyright" "$work/tools/licenses/qt6-wayland"
mv "$work/tools" "$prefix"
echo "built in $(($(date +%s) - start)) s with $jobs jobs on $(nproc) cores, $(date -u +%F)" >"$prefix/.complete"
log "done in $(($(date +%s) - start)) s: $prefix"
echo "$prefix"
