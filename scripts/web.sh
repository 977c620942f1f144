#!/usr/bin/env bash
# Builds the page, build-web/arraydemo.html: the engine compiled to WebAssembly with Debian's
# emscripten, and the window's facts read off the desktop window by the host build's tool.
# Usage: web.sh WEB_BUILD_DIR HOST_BUILD_DIR [CMAKE_OPTION...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: web.sh WEB_BUILD_DIR HOST_BUILD_DIR}
host=${2:?usage: web.sh WEB_BUILD_DIR HOST_BUILD_DIR}
shift 2

# Debian keeps emscripten's JavaScript modules in /usr/share/nodejs, where node does not look on
# its own; and emscripten's tools start much faster on the system's Python than on a shim.
export NODE_PATH=/usr/share/nodejs
export EMSDK_PYTHON=/usr/bin/python3

cmake --build "$host" --target arraydemo-windowdata arraydemo -j"${JOBS:-$(nproc)}"
host=$(cd "$host" && pwd)
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DARRAYDEMO_HOST_WINDOW_DATA_TOOL="$host/web/arraydemo-windowdata" \
    -DARRAYDEMO_HOST_PROGRAM="$host/app/arraydemo" "$@"
cmake --build "$build" -j"${JOBS:-$(nproc)}"
page=$build/arraydemo.html
echo "$page: $(stat -c %s "$page") bytes, $(gzip -9c "$page" | wc -c) gzip"
