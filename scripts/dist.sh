#!/usr/bin/env bash
# Puts a release together in dist/ from the builds that make dist has made: the .deb, the portable
# Linux folder as a .tar.xz and as the labs' .rpm and .deb, the Windows program, its setup program and its Windows Installer package, the page in one file and the
# site as a .zip, each name with the version, and SHA256SUMS over them. dist/ holds nothing else.
# Given a certificate, the setup program and the package are signed as they are copied (the
# program was signed as it was built, before they took it), and given an OpenPGP key, SHA256SUMS
# is signed too, as SHA256SUMS.asc (scripts/sign.sh). A step that fails leaves no dist/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
if [ -z "$version" ]; then
    echo "dist: no version in build/CMakeCache.txt; make dist builds it" >&2
    exit 1
fi
declare -A sources=(
    ["arraydemo_${version}_amd64.deb"]=build/arraydemo_${version}_amd64.deb
    ["arraydemo-${version}-linux-x86_64.tar.xz"]=build/arraydemo-${version}-linux-x86_64.tar.xz
    ["arraydemo-portable_${version}_amd64.deb"]=build/arraydemo-portable_${version}_amd64.deb
    ["arraydemo-${version}-1.x86_64.rpm"]=build/arraydemo-${version}-1.x86_64.rpm
    ["arraydemo-${version}-portable.exe"]=build-windows/release/arraydemo.exe
    ["arraydemo-${version}-setup.exe"]=build-windows/arraydemo-${version}-setup.exe
    ["arraydemo-${version}.msi"]=build-windows/arraydemo-${version}.msi
    ["arraydemo-${version}.html"]=build-web/arraydemo.html
)
site=build-web/site
for file in "${sources[@]}" "$site/index.html"; do
    if [ ! -f "$file" ]; then
        echo "dist: no $file; make dist builds it" >&2
        exit 1
    fi
done

# The program the setup program and the package hold is the one signed or not as this run asks:
# a build made otherwise is made again first.
if [ -z "${ARRAYDEMO_SIGNATURES_FROM:-}" ]; then
    if [ -n "${ARRAYDEMO_SIGN_PKCS12:-}" ] &&
        cmp -s build-windows/arraydemo.exe build-windows/release/arraydemo.exe; then
        echo "dist: build-windows/release/arraydemo.exe is not signed; make dist signs it" >&2
        exit 1
    elif [ -z "${ARRAYDEMO_SIGN_PKCS12:-}" ] &&
        ! cmp -s build-windows/arraydemo.exe build-windows/release/arraydemo.exe; then
        echo "dist: build-windows/release/arraydemo.exe is signed; make dist builds it unsigned" >&2
        exit 1
    fi
fi

rm -rf dist
trap 'rm -rf dist' EXIT
mkdir dist
for name in "${!sources[@]}"; do
    case "$name" in
        *-setup.exe | *.msi) bash scripts/sign.sh file "${sources[$name]}" "dist/$name" "$name" ;;
        *) cp "${sources[$name]}" "dist/$name" ;;
    esac
done
# The site's files at the top of the archive in name order, each dated with the release (a zip
# entry's date has no time zone: it is the date in UTC), readable by all and with no other field:
# the same site gives the same archive, whatever the time zone, the umask and the file system.
epoch=$(bash scripts/release-date.sh)
/usr/bin/python3 - "$site" "dist/arraydemo-${version}-site.zip" "$epoch" <<'PY'
import os, sys, time, zipfile
site, out, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
date = time.gmtime(max(epoch, 315532800))[:6]  # a zip dates nothing before 1980
names = sorted(os.path.relpath(os.path.join(folder, f), site).encode()
               for folder, _, files in os.walk(site) for f in files)
with zipfile.ZipFile(out, "w") as archive:
    for name in names:
        entry = zipfile.ZipInfo(name.decode(), date)
        entry.create_system = 3
        entry.external_attr = 0o100644 << 16
        entry.compress_type = zipfile.ZIP_DEFLATED
        with open(os.path.join(site, name.decode()), "rb") as f:
            archive.writestr(entry, f.read(), compresslevel=9)
PY
# The sums in the byte order of the names, whatever the locale.
(cd dist && export LC_ALL=C && sha256sum -- * >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
bash scripts/sign.sh sums dist
trap - EXIT
ls -l dist
