#!/usr/bin/env bash
# Checks what a desktop installs: the .deb that cpack builds (files, version, dependencies), the
# desktop entry and metainfo validators, the icons, and the Windows resource script compiled with
# windres. Usage: check.sh BUILD_DIR SOURCE_DIR; ctest sets ARRAYDEMO_VERSION, the project's.
set -u
version=${ARRAYDEMO_VERSION:?the project version, which ctest sets}
build=${1:?usage: check.sh BUILD_DIR SOURCE_DIR}
source=${2:?usage: check.sh BUILD_DIR SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../checks.sh
. "$(dirname "$0")/../checks.sh"

id=org.arraydemo.arraydemo
check "desktop entry validates" desktop-file-validate "$source/app/$id.desktop"
check "desktop entry: Education and ComputerScience" grep -qx 'Categories=Education;ComputerScience;' "$source/app/$id.desktop"
# The validator succeeds with pedantic notes, so the check reads its report.
# The developer is named as AppStream 1.0 names it (Debian 13), which AppStream 0.16 (Debian 12)
# does not know yet: there, that one note is no fault.
validate() { # metainfo file, report file
    appstreamcli validate --pedantic --no-net "$1" >"$2" 2>&1
    if appstreamcli --version | grep -q 'version: 0\.'; then
        sed -i '/^I: [^ ]*: unknown-tag developer$/d' "$2"
    fi
}
validate "$build/app/$id.metainfo.xml" "$work/appstream.txt"
check "metainfo validates with no note, pedantic ones included" bash -c "! grep -q '^[EWIP]: ' '$work/appstream.txt'"
check "  and names its developer" grep -q '<developer id="org.arraydemo">' "$build/app/$id.metainfo.xml"
size=$(file "$source/docs/screenshot.png" | sed -n 's/.*PNG image data, \([0-9]*\) x \([0-9]*\),.*/width="\1" height="\2"/p')
check "metainfo screenshot: a caption and the size of docs/screenshot.png" bash -c \
    "grep -q '<caption>.' '$build/app/$id.metainfo.xml' && grep -q '<image type=\"source\" $size>https://' '$build/app/$id.metainfo.xml'"
# A distributor's build without a web address: no home page, no screenshot, and still valid.
if cmake -S "$source" -B "$work/no-address" -DARRAYDEMO_WEB_ADDRESS= -DBUILD_TESTING=OFF \
    >"$work/no-address.log" 2>&1; then
    validate "$work/no-address/app/$id.metainfo.xml" "$work/appstream-no-address.txt"
    # AppStream 1.0 wants a home page; 0.16 takes a metainfo without one.
    if ! appstreamcli --version | grep -q 'version: 0\.'; then
        check "without a web address AppStream warns that the home page is missing" \
            grep -qx 'W: [^ ]*: url-homepage-missing' "$work/appstream-no-address.txt"
        sed -i '/^W: [^ ]*: url-homepage-missing$/d' "$work/appstream-no-address.txt"
    fi
    check "without a web address the metainfo validates with no other note" bash -c \
        "! grep -q '^[EWIP]: ' '$work/appstream-no-address.txt'"
    check "  and names no home page and no screenshot" bash -c \
        "! grep -q -e '<url' -e '<screenshot' '$work/no-address/app/$id.metainfo.xml'"
else
    check "a build without a web address configures" false
    tail -n 20 "$work/no-address.log" | sed 's/^/      /'
fi
check "metainfo release is the project version" grep -q "<release version=\"$version\"" "$build/app/$id.metainfo.xml"

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1)
debs=("$work"/package/*.deb)
deb=${debs[0]}
[ -e "$deb" ] || deb=""
check "cpack builds a .deb" test -n "$deb"
if [ -n "$deb" ]; then
    dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
    for f in /usr/bin/arraydemo "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml" \
        /usr/share/icons/hicolor/16x16/apps/$id.png /usr/share/icons/hicolor/24x24/apps/$id.png \
        /usr/share/icons/hicolor/32x32/apps/$id.png /usr/share/icons/hicolor/48x48/apps/$id.png; do
        check "the package holds $f" grep -qx "$f" "$work/files"
    done
    for f in /usr/share/doc/arraydemo/copyright /usr/share/doc/arraydemo/changelog.gz \
        /usr/share/man/man1/arraydemo.1.gz; do
        check "the package holds $f" grep -qx "$f" "$work/files"
    done
    check "lintian is there to read the package" command -v lintian
    lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1
    check "lintian reports no error and no warning" bash -c "! grep -E '^(E|W): ' '$work/lintian.txt'"
    check "the package depends on the font that gives Tahoma" bash -c "dpkg-deb -f '$deb' Depends | grep -q 'fonts-wine'"
    check "and recommends the fallback face's" bash -c "dpkg-deb -f '$deb' Recommends | grep -q 'fonts-dejavu-extra'"
    check "and the Wayland platform plugin's, for sessions without XWayland" bash -c "dpkg-deb -f '$deb' Recommends | grep -q 'qt6-wayland'"
    check "package version $version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
    check "dependencies computed from the binary" bash -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6"
    check "it takes the place of the portable folder's .deb, whose menu entry has its name" equal \
        "$(dpkg-deb -f "$deb" Conflicts Replaces | paste -sd' ')" \
        "Conflicts: arraydemo-portable Replaces: arraydemo-portable"
    mkdir -p "$work/root"
    dpkg-deb -x "$deb" "$work/root"
    check "the installed program is an executable" test -x "$work/root/usr/bin/arraydemo"
    check "the manual page renders, with its keys and exit status" bash -c \
        "MANWIDTH=80 man -l '$work/root/usr/share/man/man1/arraydemo.1.gz' 2>&1 | grep -q '^KEYS' &&
         MANWIDTH=80 man -l '$work/root/usr/share/man/man1/arraydemo.1.gz' 2>&1 | grep -q '^EXIT STATUS'"
    for size in 16 24 32 48; do
        check "installed icon is ${size} x ${size} with alpha" bash -c \
            "file '$work/root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png' | grep -q '$size x $size, 8-bit/color RGBA'"
    done
fi

ico="$build/app/icons/arraydemo.ico"
check "the .ico holds 48, 32, 24 and 16 at 32 bits" bash -c \
    "file '$ico' | grep -q '4 icons, 48x48, 32 bits/pixel, 32x32, 32 bits/pixel'"
check "windres compiles the resource script" \
    x86_64-w64-mingw32-windres --preprocessor=cpp -O coff "$build/app/windows/arraydemo.rc" -o "$work/arraydemo.res.o"
if [ -f "$work/arraydemo.res.o" ]; then
    strings -el "$work/arraydemo.res.o" >"$work/strings"
    check "file and product version $version" bash -c \
        "grep -A1 -x FileVersion '$work/strings' | grep -qxF '$version' && grep -A1 -x ProductVersion '$work/strings' | grep -qxF '$version'"
    check "no other version strings" test "$(grep -c 'Version' "$work/strings")" = 2
    check "the manifest asks for common controls 6 and asInvoker" bash -c \
        "strings '$work/arraydemo.res.o' | grep -q 'Microsoft.Windows.Common-Controls' && strings '$work/arraydemo.res.o' | grep -q 'level=\"asInvoker\"'"
fi

summary package
