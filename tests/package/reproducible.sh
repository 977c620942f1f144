#!/usr/bin/env bash
# Checks the comparison that make verify-release ends with, on copies of a release folder: the
# same release compares equal; a copy with one time stamp changed, one with a build folder's name
# in a file and one without a file each fail, naming that file alone, and show the difference.
# Usage: reproducible.sh [DIST_DIR]
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"

dist=$(cd "${1:-$root/dist}" && pwd) || exit 1
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compare() { bash "$root/scripts/compare-release.sh" "$work/first" "$work/second" >"$work/report" 2>&1; }
# The files the report names as differing or missing, one a line.
named() { sed -n 's/^release: \(.* differs\|only in [^:]*: .*\)$/\1/p' "$work/report"; }
fresh() {
    rm -rf "$work/first" "$work/second"
    cp -a "$dist" "$work/first"
    cp -a "$dist" "$work/second"
}

fresh
compare
check "the same release compares equal" equal "$?" 0
check "  and says so" grep -q "^release: the same, $(find "$dist" -type f | wc -l) files, byte for byte$" \
    "$work/report"

# One entry of the site's archive a second later: its date in the local header and in the central
# directory.
zip=arraydemo-$version-site.zip
/usr/bin/python3 - "$work/second/$zip" <<'PY'
import struct, sys, zipfile
path = sys.argv[1]
with zipfile.ZipFile(path) as z:
    entry = z.infolist()[0]
data = bytearray(open(path, "rb").read())
central = data.index(b"PK\x01\x02")
for at in (entry.header_offset + 10, central + 12):
    (time,) = struct.unpack_from("<H", data, at)
    struct.pack_into("<H", data, at, time + 1)  # DOS time counts two seconds
open(path, "wb").write(data)
PY
compare
check "an archive entry dated otherwise fails the comparison" equal "$?" 1
check "  which names that archive alone" equal "$(named)" "$zip differs"
check "  and shows the dates" grep -q -E '[-+].* [0-9]{2}:[0-9]{2}:[0-9]{2}' "$work/report"

# The build folder in the package: a file of it that says where it was built, packed again as the
# package was.
fresh
deb=arraydemo_${version}_amd64.deb
dpkg-deb -R "$work/second/$deb" "$work/unpacked"
folder=/home/builder/arraydemo/build
echo "Built in $folder" >>"$work/unpacked/usr/share/doc/arraydemo/copyright"
(cd "$work/unpacked" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
SOURCE_DATE_EPOCH=$(bash "$root/scripts/release-date.sh") dpkg-deb --root-owner-group -Zgzip -b \
    "$work/unpacked" "$work/second/$deb" >/dev/null
compare
check "a build folder in a file fails the comparison" equal "$?" 1
check "  which names that package alone" equal "$(named)" "$deb differs"
check "  and shows the folder" grep -q -- "+Built in $folder\$" "$work/report"

fresh
rm "$work/second/SHA256SUMS"
compare
check "a file missing from one release fails the comparison" equal "$?" 1
check "  which names it" equal "$(named)" "only in $work/first: SHA256SUMS"

summary reproducible
