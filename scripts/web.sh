#!/usr/bin/env bash
# Builds the page, build-web/arraydemo.html, and the installable site, build-web/site/ (the web
# preset): the engine compiled to WebAssembly with Debian's emscripten, and the window's facts
# read off the desktop window by the default build's tool. Usage: web.sh [CMAKE_OPTION...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Debian keeps emscripten's JavaScript modules in /usr/share/nodejs, where node does not look on
# its own; and emscripten's tools start much faster on the system's Python than on a shim.
export NODE_PATH=/usr/share/nodejs
export EMSDK_PYTHON=/usr/bin/python3

# make web builds them first; building them here would run a second build in that folder.
for tool in build/web/arraydemo-windowdata build/app/arraydemo; do
    if [ ! -x "$tool" ]; then
        echo "web: no $tool; make web builds it" >&2
        exit 1
    fi
done
cmake --preset web "$@"
cmake --build --preset web -j"${JOBS:-$(nproc)}"
page=build-web/arraydemo.html
echo "$page: $(stat -c %s "$page") bytes, $(gzip -9c "$page" | wc -c) gzip"
site=build-web/site
for file in "$site"/*; do
    echo "$file: $(stat -c %s "$file") bytes"
done
echo "$site: $(cat "$site"/* | wc -c) bytes in all"
