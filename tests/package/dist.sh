#!/usr/bin/env bash
# Checks the release folder make dist writes: exactly the files a release has, each name with the
# version, each what its name says and a copy of what was built, the site's archive the site,
# and SHA256SUMS matching every file. Usage: dist.sh [DIST_DIR]
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"

dist=$(cd "${1:-$root/dist}" && pwd) || exit 1
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check "the version is known ($version)" test -n "$version"
expected="SHA256SUMS
arraydemo-$version-1.x86_64.rpm
arraydemo-$version-linux-x86_64.tar.xz
arraydemo-$version-portable.exe
arraydemo-$version-setup.exe
arraydemo-$version-site.zip
arraydemo-$version.html
arraydemo-$version.msi
arraydemo-portable_${version}_amd64.deb
arraydemo_${version}_amd64.deb"
# SHA256SUMS.asc, the sums' OpenPGP signature, is there when the release was signed.
if [ -e "$dist/SHA256SUMS.asc" ]; then
    expected=$(printf '%s\n' "$expected" SHA256SUMS.asc | LC_ALL=C sort)
fi
check "dist holds the release's files and nothing else" equal \
    "$(cd "$dist" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort)" "$expected"
check "SHA256SUMS names every other file once" equal \
    "$(awk '{ print $2 }' "$dist/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')" \
    "$(grep -vx 'SHA256SUMS\|SHA256SUMS.asc' <<<"$expected" | tr '\n' ' ')"
check "and every sum matches" bash -c "cd '$dist' && sha256sum --quiet --strict -c SHA256SUMS"

type_of() { file -b "$dist/$1"; }
check "the .deb is a Debian package" grep -q '^Debian binary package' <<<"$(type_of "arraydemo_${version}_amd64.deb")"
check "of this version" equal "$(dpkg-deb -f "$dist/arraydemo_${version}_amd64.deb" Version)" "$version"
check "so is the portable folder's, of this version" equal \
    "$(dpkg-deb -f "$dist/arraydemo-portable_${version}_amd64.deb" Package Version | paste -sd' ')" \
    "Package: arraydemo-portable Version: $version"
check "the .rpm is an RPM package of this version" equal \
    "$(rpm -qp --qf '%{NAME} %{VERSION} %{ARCH}' "$dist/arraydemo-$version-1.x86_64.rpm" 2>/dev/null)" \
    "arraydemo $version x86_64"
for exe in portable setup; do
    check "the $exe program is a 64-bit Windows GUI program" \
        grep -q '^PE32+ executable (GUI) x86-64' <<<"$(type_of "arraydemo-$version-$exe.exe")"
done
portable=arraydemo-$version-linux-x86_64
check "the Linux archive is xz-compressed" grep -q '^XZ compressed data' <<<"$(type_of "$portable.tar.xz")"
tar -tJf "$dist/$portable.tar.xz" >"$work/portable.txt" 2>&1
check "  a tar of one folder of its own name" equal "$(cut -d/ -f1 "$work/portable.txt" | sort -u)" "$portable"
check "  with the launcher, the program, its README and install.sh" equal \
    "$(grep -cx "$portable/arraydemo\|$portable/bin/arraydemo\|$portable/README.txt\|$portable/install.sh" "$work/portable.txt")" 4
tar -C "$work" -xJf "$dist/$portable.tar.xz"
# shellcheck disable=SC2016 # the run-time linker's $ORIGIN
check "  whose program finds its libraries in the folder's lib" equal \
    "$(readelf -d "$work/$portable/bin/arraydemo" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')" '$ORIGIN/../lib'
check "  and whose README is of this version" grep -q "^Array demo $version for Linux" "$work/$portable/README.txt"
check "the .msi is a Windows Installer package of this version" equal \
    "$(msiinfo export "$dist/arraydemo-$version.msi" Property | tr -d '\r' | awk '$1 == "ProductVersion" { print $2 }')" \
    "$version"
# A signed setup program or package is the one built with its signature added.
built_as() { # NAME BUILT
    cmp -s "$dist/$1" "$root/$2" && return
    case "$1" in *.exe | *.msi) ;; *) return 1 ;; esac
    ARRAYDEMO_SIGNATURES_FROM=$dist bash "$root/scripts/sign.sh" file "$root/$2" "$work/$1" "$1" >/dev/null &&
        cmp -s "$dist/$1" "$work/$1"
}
while read -r name built; do
    check "$name is the one built" built_as "$name" "$built"
done <<EOF
arraydemo_${version}_amd64.deb build/arraydemo_${version}_amd64.deb
$portable.tar.xz build/$portable.tar.xz
arraydemo-portable_${version}_amd64.deb build/arraydemo-portable_${version}_amd64.deb
arraydemo-$version-1.x86_64.rpm build/arraydemo-$version-1.x86_64.rpm
arraydemo-$version-portable.exe build-windows/release/arraydemo.exe
arraydemo-$version-setup.exe build-windows/arraydemo-$version-setup.exe
arraydemo-$version.msi build-windows/arraydemo-$version.msi
arraydemo-$version.html build-web/arraydemo.html
EOF

mkdir "$work/site"
(cd "$work/site" && cmake -E tar xf "$dist/arraydemo-$version-site.zip")
check "the site's archive unpacks to the site, file for file" diff -r "$work/site" "$root/build-web/site"
check "with the page at its top" test -f "$work/site/index.html"

summary dist
