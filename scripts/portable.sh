#!/usr/bin/env bash
# The portable Linux folder, build/arraydemo-VERSION-linux-x86_64.tar.xz, for any x86-64 desktop
# whose C library is 2.28 or later. The program is built in a Debian 11 root (scripts/debian-root.sh
# --build) against the Qt of scripts/qt-portable.sh, with app/portable/glibc-2.28.h in every
# file; the folder gets it, Qt's libraries and the plugins it uses, the C++ run-time it was built
# with, and every library those need that is not in app/portable/system-libraries, each found
# through $ORIGIN; Tahoma; the menu entry, the icons, install.sh and a README; the licence of
# everything taken. Fails where a file in the folder would need a newer C library than 2.28, or a
# newer C++ run-time than the folder's own.
#
# The folder is put together in the root (build-portable/ on this machine, /keep there) and packed
# here, with this machine's tar and xz, so that the same folder gives the same archive.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

suite=bullseye
glibc=2.28
fonts=(/usr/share/wine/fonts/tahoma.ttf)
# The platforms (X11, Wayland, and offscreen for headless use), X11's OpenGL integrations,
# Wayland's shell, decoration and OpenGL integrations, and the input methods. The program draws
# its pictures itself and needs no image format plugin.
plugins=(
    platforms/libqxcb.so
    platforms/libqwayland-egl.so
    platforms/libqwayland-generic.so
    platforms/libqoffscreen.so
    xcbglintegrations/libqxcb-glx-integration.so
    xcbglintegrations/libqxcb-egl-integration.so
    wayland-shell-integration/libxdg-shell.so
    wayland-decoration-client/libbradient.so
    wayland-graphics-integration-client/libqt-plugin-wayland-egl.so
    platforminputcontexts/libcomposeplatforminputcontextplugin.so
    platforminputcontexts/libibusplatforminputcontextplugin.so
)
# The C++ run-time the program was built with (GCC 10's) goes in lib/runtime, which no file's
# path names: the launcher adds it only where the system's cannot serve the program. On a newer
# system the system's must stay, since its graphics driver may need a newer one.
runtime=(libstdc++.so.6 libgcc_s.so.1)

fail() {
    echo "portable: $*" >&2
    exit 1
}

if [ "${1:-}" != --inside ]; then
    qt=$(bash scripts/qt-portable.sh)
    keep=$root/build-portable
    rm -rf "$keep"
    mkdir -p "$keep/input" build
    # The font and its licence come from this machine: Debian 11's Wine has no Tahoma.
    for f in "${fonts[@]}"; do
        [ -f "$f" ] || fail "no $f (scripts/setup.sh installs it)"
        package=$(dpkg -S "$f" | head -n 1 | cut -d: -f1)
        cp "$f" "$keep/input/"
        cp "/usr/share/doc/$package/copyright" "$keep/input/$package.copyright"
    done
    ARRAYDEMO_ROOT_KEEP=$keep ARRAYDEMO_ROOT_TOOLS=$qt \
        bash scripts/debian-root.sh "$suite" --build -- bash scripts/portable.sh --inside
    name=$(cat "$keep/name")
    out=$keep/$name
    archive=build/$name.tar.xz
    # The release's date, one owner and one set of modes (a+r, u+w, a+x where anyone may run it)
    # for every entry, in name order, whatever the umask: the same folder gives the same archive.
    # xz 5.4's -T0 compresses in blocks whatever the number of cores, so its output does not
    # follow them.
    epoch=$(bash scripts/release-date.sh)
    rm -f "$archive"
    tar -C "$keep" --sort=name --owner=0 --group=0 --numeric-owner --format=gnu \
        --mtime="@$epoch" --mode='u=rwX,go=rX' -cf - "$name" | xz -T0 -6 >"$archive"
    echo "portable: $archive, $(du -sh "$out" | cut -f1) unpacked, $(du -h "$archive" | cut -f1) packed," \
        "$(find "$out/lib" -name '*.so*' | wc -l) libraries"
    exit 0
fi

# --- In the root: /src the work tree, /tools the Qt and CMake, /keep the folder's place -------
export PATH=/tools/cmake/bin:$PATH ARRAYDEMO_WERROR=${WERROR:-OFF}
cmake --preset portable >/dev/null
cmake --build --preset portable -j"${JOBS:-$(nproc)}"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-portable/CMakeCache.txt)
[ -n "$version" ] || fail "no version in build-portable/CMakeCache.txt"
name=arraydemo-$version-linux-x86_64
out=/keep/$name
plugin_dir=/tools/qt/plugins
qt_version=$(/tools/qt/bin/qtpaths --query QT_VERSION)

mapfile -t system < <(awk '!/^#/ && NF { print $1 }' app/portable/system-libraries)
is_system() {
    local s
    for s in "${system[@]}"; do
        [ "$1" = "$s" ] && return 0
    done
    return 1
}
needed() { objdump -p "$1" | awk '$1 == "NEEDED" { print $2 }'; }

mkdir -p "$out/bin" "$out/lib/runtime" "$out/plugins" "$out/share/arraydemo/fonts" "$out/licenses"
stage=$(mktemp -d)
cmake --install build-portable --prefix "$stage" --strip >/dev/null
cp "$stage/bin/arraydemo" "$out/bin/"
cp -r "$stage/share/applications" "$stage/share/icons" "$stage/share/metainfo" "$out/share/"
cp "$stage/share/doc/arraydemo/copyright" "$out/licenses/arraydemo"
rm -rf "$stage"
for p in "${plugins[@]}"; do
    [ -f "$plugin_dir/$p" ] || fail "no Qt plugin $plugin_dir/$p"
    mkdir -p "$out/plugins/$(dirname "$p")"
    cp "$plugin_dir/$p" "$out/plugins/$p"
done

# Whose licence a file takes: Qt's from the sources it was built from, the rest from the package
# of this root that owns it (/lib is /usr/lib on a merged system).
licence() { # FILE
    local real package
    real=$(realpath "$1")
    case $real in
    /tools/qt/*) [[ $(basename "$real") == *[Ww]ayland* ]] && package=qt6-wayland || package=qt6-base
        cp "/tools/licenses/$package" "$out/licenses/$package"
        return ;;
    esac
    package=$({ dpkg -S "$real" || dpkg -S "${real#/usr}" || dpkg -S "/usr$real"; } 2>/dev/null |
        head -n 1 | cut -d: -f1) || true
    [ -n "$package" ] || fail "no package owns $1, so its licence is unknown"
    [ -f "/usr/share/doc/$package/copyright" ] || fail "$package has no copyright file"
    cp "/usr/share/doc/$package/copyright" "$out/licenses/$package"
}
for p in "${plugins[@]}"; do
    licence "$plugin_dir/$p"
done

# Every library the program and the plugins need, and what those need in turn, but the system's.
export LD_LIBRARY_PATH=/tools/qt/lib
queue=("$out/bin/arraydemo" "${plugins[@]/#/$out/plugins/}")
declare -A taken=()
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    declare -A where=()
    while read -r soname path; do
        where[$soname]=$path
    done < <(ldd "$file" | awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 }')
    for soname in $(needed "$file"); do
        is_system "$soname" && continue
        [ -n "${taken[$soname]:-}" ] && continue
        [ -n "${where[$soname]:-}" ] || fail "$file needs $soname, which this system does not have"
        into=$out/lib
        [[ " ${runtime[*]} " == *" $soname "* ]] && into=$out/lib/runtime
        cp -L "${where[$soname]}" "$into/$soname"
        chmod 644 "$into/$soname"
        licence "${where[$soname]}"
        taken[$soname]=1
        queue+=("$into/$soname")
    done
    unset where
done
unset LD_LIBRARY_PATH
for soname in "${runtime[@]}"; do
    [ -f "$out/lib/runtime/$soname" ] || fail "no $soname among what the program needs"
done
# Qt's own files as built carry their symbol tables; the system's come stripped.
find "$out/lib" "$out/plugins" -name '*.so*' -exec strip --strip-unneeded {} +

# Found through $ORIGIN: the program in bin/ looks in lib/, a library beside itself, a plugin two
# folders up. The dollar is the run-time linker's, not the shell's.
# shellcheck disable=SC2016
patchelf --set-rpath '$ORIGIN/../lib' "$out/bin/arraydemo"
for f in "$out"/lib/*.so*; do
    # shellcheck disable=SC2016
    patchelf --set-rpath '$ORIGIN' "$f"
done
for f in "$out"/plugins/*/*.so; do
    # shellcheck disable=SC2016
    patchelf --set-rpath '$ORIGIN/../../lib' "$f"
done
printf '[Paths]\nPrefix = ..\nPlugins = plugins\nLibraries = lib\n' >"$out/bin/qt.conf"

for f in /keep/input/*.ttf; do
    cp "$f" "$out/share/arraydemo/fonts/"
done
for f in /keep/input/*.copyright; do
    cp "$f" "$out/licenses/$(basename "$f" .copyright)"
done
cp app/portable/system-libraries "$out/share/arraydemo/system-libraries"
install -m 755 app/portable/install.sh "$out/install.sh"
sed "s/@VERSION@/$version/g" app/portable/arraydemo >"$out/arraydemo"
chmod 755 "$out/arraydemo"
glibcxx=$(bash scripts/symbol-versions.sh newest GLIBCXX "$out/lib/runtime/libstdc++.so.6" --defined)
sed -e "s/@VERSION@/$version/g" -e "s/@GLIBC@/$glibc/g" -e "s/@QT_VERSION@/$qt_version/g" \
    -e "s/@GLIBCXX@/$glibcxx/g" app/portable/README.txt.in >"$out/README.txt"

# No file may ask for more of the C library than the README says, nor for more of the C++
# run-time than the folder's own gives.
too_new=$(bash scripts/symbol-versions.sh above "$out" GLIBC "$glibc" GLIBCXX "$glibcxx" \
    CXXABI "$(bash scripts/symbol-versions.sh newest CXXABI "$out/lib/runtime/libstdc++.so.6" --defined)")
[ -z "$too_new" ] || fail "newer than C library $glibc and the folder's C++ run-time allow:
$too_new"
echo "$name" >/keep/name
