#!/usr/bin/env bash
# The portable Linux folder, build/arraydemo-VERSION-linux-x86_64.tar.xz, from the program built
# in build/ and this system's Qt: the program, Qt's libraries and the plugins it uses, and every
# library those need that is not in app/portable/system-libraries, each found through $ORIGIN;
# Tahoma; the menu entry, the icons, install.sh and a README; the licence of everything taken.
# Fails where a file in the folder would need a C library newer than the README promises.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

glibc=2.35      # Ubuntu 22.04's, the oldest the README names
glibcxx=3.4.30  # GCC 12's C++ run-time, Ubuntu 22.04's and Debian 12's
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
if [ -z "$version" ]; then
    echo "portable: no version in build/CMakeCache.txt; make portable builds it" >&2
    exit 1
fi
name=arraydemo-$version-linux-x86_64
out=build/portable/$name
archive=build/$name.tar.xz
plugin_dir=$(qtpaths6 --query QT_INSTALL_PLUGINS)
qt_version=$(qtpaths6 --query QT_VERSION)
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
fonts=(/usr/share/wine/fonts/tahoma.ttf)

fail() {
    echo "portable: $*" >&2
    exit 1
}
mapfile -t system < <(grep -v '^#' app/portable/system-libraries | grep .)
is_system() {
    local s
    for s in "${system[@]}"; do
        [ "$1" = "$s" ] && return 0
    done
    return 1
}
needed() { objdump -p "$1" | awk '$1 == "NEEDED" { print $2 }'; }

rm -rf "$out" "$archive"
mkdir -p "$out/bin" "$out/lib" "$out/plugins" "$out/share/arraydemo/fonts" "$out/licenses"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install build --prefix "$stage" --strip >/dev/null
cp "$stage/bin/arraydemo" "$out/bin/"
cp -r "$stage/share/applications" "$stage/share/icons" "$stage/share/metainfo" "$out/share/"
cp "$stage/share/doc/arraydemo/copyright" "$out/licenses/arraydemo"
for p in "${plugins[@]}"; do
    [ -f "$plugin_dir/$p" ] || fail "no Qt plugin $plugin_dir/$p (scripts/setup.sh installs it)"
    mkdir -p "$out/plugins/$(dirname "$p")"
    cp "$plugin_dir/$p" "$out/plugins/$p"
done

# Which package a file of this system comes from; /lib is /usr/lib on a merged system.
package_of() {
    local real
    real=$(realpath "$1")
    dpkg -S "$real" 2>/dev/null || dpkg -S "${real#/usr}" 2>/dev/null || dpkg -S "/usr$real" 2>/dev/null
}
licence() { # FILE: its package's copyright into licenses/
    local package
    package=$(package_of "$1" | head -n 1 | cut -d: -f1) || true
    [ -n "$package" ] || fail "no package owns $1, so its licence is unknown"
    [ -f "/usr/share/doc/$package/copyright" ] || fail "$package has no copyright file"
    cp "/usr/share/doc/$package/copyright" "$out/licenses/$package"
}

for p in "${plugins[@]}"; do
    licence "$plugin_dir/$p"
done

# Every library the program and the plugins need, and what those need in turn, but the system's.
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
        cp -L "${where[$soname]}" "$out/lib/$soname"
        chmod 644 "$out/lib/$soname"
        licence "${where[$soname]}"
        taken[$soname]=1
        queue+=("$out/lib/$soname")
    done
    unset where
done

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

for f in "${fonts[@]}"; do
    [ -f "$f" ] || fail "no $f (scripts/setup.sh installs it)"
    cp "$f" "$out/share/arraydemo/fonts/"
    licence "$f"
done
cp app/portable/system-libraries "$out/share/arraydemo/system-libraries"
install -m 755 app/portable/install.sh "$out/install.sh"
sed "s/@VERSION@/$version/g" app/portable/arraydemo >"$out/arraydemo"
chmod 755 "$out/arraydemo"
sed -e "s/@VERSION@/$version/g" -e "s/@GLIBC@/$glibc/g" -e "s/@QT_VERSION@/$qt_version/g" \
    app/portable/README.txt.in >"$out/README.txt"

# No file may ask for more of the C library or the C++ run-time than the README says.
newest() { # FILE PREFIX: the newest symbol version of that prefix the file asks for
    objdump -T "$1" | { grep -o "(${2}_[0-9.]*)" || true; } | tr -d '()' | sed "s/^${2}_//" |
        sort -uV | tail -n 1
}
too_new=()
while IFS= read -r -d '' f; do
    [[ $(file -b "$f") == ELF* ]] || continue
    for pair in "GLIBC $glibc" "GLIBCXX $glibcxx"; do
        read -r prefix limit <<<"$pair"
        v=$(newest "$f" "$prefix")
        if [ -n "$v" ] && [ "$(printf '%s\n%s\n' "$v" "$limit" | sort -V | tail -n 1)" != "$limit" ]; then
            too_new+=("${f#"$out"/} asks for ${prefix}_$v")
        fi
    done
done < <(find "$out" -type f -print0)
[ ${#too_new[@]} -eq 0 ] || fail "newer than C library $glibc and GLIBCXX $glibcxx allow: ${too_new[*]}"

# The release's date, one owner and one set of modes (a+r, u+w, a+x where anyone may run it) for
# every entry, in name order, whatever the umask: the same folder gives the same archive. xz 5.4's
# -T0 compresses in blocks whatever the number of cores, so its output does not follow them.
epoch=$(bash scripts/release-date.sh)
tar -C build/portable --sort=name --owner=0 --group=0 --numeric-owner --format=gnu \
    --mtime="@$epoch" --mode='u=rwX,go=rX' -cf - "$name" | xz -T0 -6 >"$archive"
echo "portable: $archive, $(du -sh "$out" | cut -f1) unpacked, $(du -h "$archive" | cut -f1) packed," \
    "$(find "$out/lib" -name '*.so*' | wc -l) libraries"
