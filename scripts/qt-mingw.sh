#!/usr/bin/env bash
# Builds a static Qt for 64-bit Windows with MinGW-w64 from Debian's own qt6-base source package,
# once per machine, into a cache outside the work tree keyed by the Qt source, the toolchain file
# and the configure options. Prints the installed prefix on standard output; progress goes to
# standard error.
#
#   scripts/qt-mingw.sh            build when the cache lacks it, then print the prefix
#   scripts/qt-mingw.sh --key      print the prefix the current options would use, build nothing
#
# ARRAYDEMO_CACHE overrides the cache folder (default ~/.cache/arraydemo). ARRAYDEMO_CACHE_ARCHIVES
# names a folder of packed caches (NAME.tar.xz of the prefix's folder NAME, listed in its
# SHA256SUMS): an archive of this very key, whose sum matches, is unpacked instead of building.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cache=${ARRAYDEMO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/arraydemo}
jobs=${JOBS:-$(nproc)}

qt_version=6.4.2
debian_source=qt6-base
debian_version=6.4.2+dfsg-10
toolchain=$root/cmake/mingw-w64-x86_64.cmake

# What the program uses is Core, Gui, Widgets, the Windows platform plugin and its style, and Test
# for the suites; the rest is switched off to keep the build short and the executable small.
# Debian's source lacks the graphics-tablet header the Windows plugin includes, and the plugin does
# not compile with OpenGL off while dynamic GL stays on. Direct2D stays on: in Qt 6.4 it also gates
# the DirectWrite font database that the Windows plugin links.
options=(
    -release -static -static-runtime -optimize-size
    -xplatform win32-g++
    -qt-host-path /usr
    -nomake examples -nomake tests
    -no-opengl -no-feature-dynamicgl -no-feature-vulkan
    -no-feature-tabletevent
    -no-dbus -no-feature-network -no-feature-sql -no-feature-printsupport
    -no-feature-concurrent -no-feature-xml
    -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -qt-freetype
    -no-libjpeg -no-gif -no-ico
    -no-feature-sessionmanager -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
    -no-feature-textodfwriter
)

key=$( { echo "$debian_source $debian_version"; printf '%s\n' "${options[@]}"; cat "$toolchain"; } |
    sha256sum | cut -c1-12)
prefix=$cache/qt-$qt_version-mingw64-static-$key

log() { echo "qt-mingw: $*" >&2; }
# A packed build of the same key stands in for building it, once its sum is checked; whatever
# is wrong with it, the source build follows.
# shellcheck source=qt-cache.sh
. "$root/scripts/qt-cache.sh"
have_prefix "$prefix" "${1:-}" && exit 0

work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/src"
# Leaves no half-filled prefix behind: the build installs into a staging folder inside $work,
# and only a finished install moves to $prefix.
trap 'rm -rf "$work"' EXIT

start=$(date +%s)

src=$work/src/qt
fetch_source "$work" "$debian_source" "$debian_version" "$src"
log "source unpacked ($(($(date +%s) - start)) s)"

build=$work/build
mkdir -p "$build"
configure_log=$work/configure.log
log "configuring (a few minutes)"
if ! (cd "$build" && "$src/configure" -prefix "$prefix" "${options[@]}" -- \
    -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake") >"$configure_log" 2>&1; then
    log "configure failed; the end of its log:"
    grep -n -i -E 'error|not found|fatal' "$configure_log" | tail -n 20 >&2 || true
    tail -n 30 "$configure_log" >&2
    exit 1
fi
log "configured ($(($(date +%s) - start)) s)"

build_log=$work/build.log
log "building with $jobs jobs (about half an hour on two cores)"
(cd "$build" && ninja -j"$jobs") >"$build_log" 2>&1 &
ninja_pid=$!
while kill -0 "$ninja_pid" 2>/dev/null; do
    sleep 30
    step=$(grep -o '^\[[0-9]*/[0-9]*\]' "$build_log" | tail -n 1 || true)
    [ -n "$step" ] && log "building $step, $(($(date +%s) - start)) s"
done
if ! wait "$ninja_pid"; then
    log "build failed; the errors in its log:"
    grep -n -E 'error:|FAILED:' "$build_log" | head -n 20 >&2 || true
    tail -n 30 "$build_log" >&2
    exit 1
fi

log "installing"
stage=$work/stage
DESTDIR=$stage cmake --install "$build" >"$work/install.log" 2>&1 ||
    { tail -n 30 "$work/install.log" >&2; exit 1; }
mkdir -p "$(dirname "$prefix")"
mv "$stage$prefix" "$prefix"
echo "built in $(($(date +%s) - start)) s with $jobs jobs on $(nproc) cores, $(date -u +%F)" >"$prefix/.complete"
log "done in $(($(date +%s) - start)) s: $prefix"
echo "$prefix"
