#!/usr/bin/env bash
# Puts a release together in dist/ from the builds that make dist has made: the .deb, the portable
# Linux folder as a .tar.xz, the Windows program, its setup program and its Windows Installer package, the page in one file and the
# site as a .zip, each name with the version, and SHA256SUMS over them. dist/ holds nothing else.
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
    ["arraydemo-${version}-portable.exe"]=build-windows/arraydemo.exe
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

rm -rf dist
mkdir dist
for name in "${!sources[@]}"; do
    cp "${sources[$name]}" "dist/$name"
done
# The site's files at the top of the archive, in a fixed order and with one date, so that the same
# site gives the same archive.
(cd "$site" && find . -type f -printf '%P\n' | LC_ALL=C sort >"$root/dist/.site-files" &&
    cmake -E tar cf "$root/dist/arraydemo-${version}-site.zip" --format=zip --mtime=2000-01-01 \
        --files-from="$root/dist/.site-files")
rm dist/.site-files
(cd dist && sha256sum -- * >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
ls -l dist
