#!/usr/bin/env bash
# The portable folder as a computer lab's packages, made from the archive that portable.sh packs:
#   build/arraydemo-portable_VERSION_amd64.deb   Debian-family systems without Qt 6 (Astra SE 1.7
#                                                and 1.8, Ubuntu 20.04 and 22.04, Debian 10 and 11)
#   build/arraydemo-VERSION-1.x86_64.rpm         ALT, RED OS and ROSA
# Both put the folder in /opt/arraydemo, the link /usr/bin/arraydemo to its launcher, and the
# menu entry, the icons, the AppStream description and the manual page in /usr/share for every
# user. They run no
# script at install: the menus' own triggers (desktop-file-utils, the icon theme) see the files.
# Each requires only the system libraries the folder's files name (app/portable/system-libraries),
# the .deb by the Debian package that has each under the same name in Debian 10 and 11, the .rpm
# by soname and symbol version, as RPM names them. The .deb conflicts with and replaces the
# Debian 12 package "arraydemo", whose menu entry has the same name: a lab moving from one to
# the other ends with one program and one entry.
# Usage: portable-packages.sh ARCHIVE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
archive=$(realpath "${1:?usage: portable-packages.sh arraydemo-VERSION-linux-x86_64.tar.xz}")
cd "$root"

fail() {
    echo "portable-packages: $*" >&2
    exit 1
}
name=$(basename "$archive" .tar.xz)
version=${name#arraydemo-}
version=${version%-linux-x86_64}
id=org.arraydemo.arraydemo
maintainer=$(sed -n 's/^set(ARRAYDEMO_MAINTAINER "\(.*\)" CACHE.*/\1/p' CMakeLists.txt)
homepage=$(sed -n 's/^set(ARRAYDEMO_WEB_ADDRESS "\(.*\)" CACHE.*/\1/p' CMakeLists.txt)
summary=$(head -n 1 app/packaging/description)
epoch=$(bash scripts/release-date.sh)
if [ -z "$maintainer" ] || [ -z "$homepage" ] || [ -z "$epoch" ]; then
    fail "no maintainer, web address or release date"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$tree/opt" "$tree/usr/bin" "$tree/usr/share"
tar -C "$work" -xJf "$archive"
folder=$work/$name
# The menu's files go where every user's menu reads them; install.sh has no use in /opt.
mv "$folder/share/applications" "$folder/share/icons" "$folder/share/metainfo" "$tree/usr/share/"
rm "$folder/install.sh"
mv "$folder" "$tree/opt/arraydemo"
ln -s ../../opt/arraydemo/arraydemo "$tree/usr/bin/arraydemo"
mkdir -p "$tree/usr/share/man/man1"
gzip -9n <app/packaging/arraydemo.1 >"$tree/usr/share/man/man1/arraydemo.1.gz"
chmod -R u=rwX,go=rX "$tree"
find "$tree" -exec touch -h -d "@$epoch" {} +

# What the folder's files take from the system: each library by its soname, with the versions
# of its symbols they ask for.
declare -A package_of=()
while read -r soname package; do
    package_of[$soname]=$package
done < <(awk '!/^#/ && NF { print $1, $2 }' app/portable/system-libraries)
declare -A sonames=() versions=()
while IFS= read -r -d '' f; do
    [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    for soname in $(objdump -p "$f" | awk '$1 == "NEEDED" { print $2 }'); do
        [ -n "${package_of[$soname]:-}" ] && sonames[$soname]=1
    done
    while read -r soname symbols; do
        [ -n "${package_of[$soname]:-}" ] && versions["$soname($symbols)"]=1
    done < <(objdump -p "$f" | awk '/^  required from / { from = $3; sub(":$", "", from) }
        /^Version References:/ { on = 1 } /^$/ { on = 0 } on && $1 ~ /^0x/ { print from, $4 }')
done < <(find "$tree/opt" -type f -print0)
[ ${#sonames[@]} -gt 0 ] || fail "the folder's files name no system library"

# --- The .deb -------------------------------------------------------------------------------
deb_depends=$(for s in "${!sonames[@]}"; do echo "${package_of[$s]}"; done | LC_ALL=C sort -u |
    sed 's/^libc6$/libc6 (>= 2.28)/' | paste -sd, | sed 's/,/, /g')
deb=build/arraydemo-portable_${version}_amd64.deb
debroot=$work/deb
cp -a "$tree" "$debroot"
mkdir -p "$debroot/DEBIAN" "$debroot/usr/share/doc/arraydemo-portable"
cp app/packaging/copyright "$debroot/usr/share/doc/arraydemo-portable/copyright"
gzip -9n <app/packaging/changelog >"$debroot/usr/share/doc/arraydemo-portable/changelog.gz"
{
    echo "Package: arraydemo-portable"
    echo "Version: $version"
    echo "Architecture: amd64"
    echo "Maintainer: $maintainer"
    echo "Installed-Size: $(/usr/bin/python3 scripts/deb-size.py folder "$debroot")"
    echo "Depends: $deb_depends"
    echo "Conflicts: arraydemo"
    echo "Replaces: arraydemo"
    echo "Section: education"
    echo "Priority: optional"
    echo "Homepage: $homepage"
    echo "Description: $summary"
    tail -n +3 app/packaging/description | sed 's/^/ /'
} >"$debroot/DEBIAN/control"
chmod -R u=rwX,go=rX "$debroot/usr/share/doc" "$debroot/DEBIAN"
find "$debroot/usr/share/doc" "$debroot/DEBIAN" -exec touch -h -d "@$epoch" {} +
rm -f "$deb"
SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zxz -z9 --build "$debroot" "$deb" >/dev/null

# --- The .rpm -------------------------------------------------------------------------------
# RPM systems have a shared library executable, Debian has it not.
find "$tree/opt/arraydemo" -name '*.so*' -exec chmod 755 {} +
rpm_requires=$( {
    for s in "${!sonames[@]}"; do echo "$s()(64bit)"; done
    for v in "${!versions[@]}"; do echo "$v(64bit)"; done
} | LC_ALL=C sort)
top=$work/rpm
mkdir -p "$top/BUILD" "$top/RPMS" "$top/SPECS"
spec=$top/SPECS/arraydemo.spec
{
    echo "Name: arraydemo"
    echo "Version: $version"
    echo "Release: 1"
    echo "Summary: $summary"
    echo "License: LicenseRef-proprietary"
    echo "URL: $homepage"
    echo "Packager: $maintainer"
    echo "Group: Education"
    echo "BuildArch: x86_64"
    # The requirements are the ones above; nothing of the folder is offered to other packages.
    echo "AutoReqProv: no"
    while IFS= read -r r; do echo "Requires: $r"; done <<<"$rpm_requires"
    echo
    echo "%description"
    tail -n +3 app/packaging/description
    echo
    echo "%install"
    echo "cp -a '$tree/.' %{buildroot}/"
    echo
    echo "%files"
    echo "%dir /opt/arraydemo"
    echo "/opt/arraydemo/arraydemo"
    echo "/opt/arraydemo/bin"
    echo "/opt/arraydemo/lib"
    echo "/opt/arraydemo/plugins"
    echo "/opt/arraydemo/share"
    echo "%doc /opt/arraydemo/README.txt"
    echo "%license /opt/arraydemo/licenses"
    echo "/usr/bin/arraydemo"
    echo "/usr/share/man/man1/arraydemo.1.gz"
    echo "/usr/share/applications/$id.desktop"
    echo "/usr/share/icons/hicolor/*/apps/$id.png"
    echo "/usr/share/metainfo/$id.metainfo.xml"
    echo
    echo "%changelog"
    echo "* $(LC_ALL=C date -u -d "@$epoch" '+%a %b %d %Y') $maintainer - $version-1"
    echo "- First release of the portable folder as an RPM package."
} >"$spec"
# Packed as the archive is: the release's date and build host, no build-id links, no strip or
# other post-processing of the folder's files (they are as portable.sh made them), xz.
SOURCE_DATE_EPOCH=$epoch rpmbuild -bb --quiet \
    --define "_topdir $top" \
    --define "_buildhost reproducible" \
    --define "use_source_date_epoch_as_buildtime 1" \
    --define "clamp_mtime_to_source_date_epoch 1" \
    --define "_build_id_links none" \
    --define "debug_package %{nil}" \
    --define "__os_install_post %{nil}" \
    --define "_binary_payload w9.xzdio" \
    "$spec" >"$work/rpmbuild.log" 2>&1 || { cat "$work/rpmbuild.log" >&2; fail "rpmbuild failed"; }
rpm=build/arraydemo-$version-1.x86_64.rpm
cp "$top/RPMS/x86_64/arraydemo-$version-1.x86_64.rpm" "$rpm"
echo "portable-packages: $deb ($(du -h "$deb" | cut -f1)), $rpm ($(du -h "$rpm" | cut -f1))"
