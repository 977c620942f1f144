#!/usr/bin/env bash
# Cross-builds the Windows program, build-windows/arraydemo.exe, with the static Qt that
# qt-mingw.sh builds once per machine, and its Windows test suites.
# Usage: windows.sh WINDOWS_BUILD_DIR HOST_BUILD_DIR [CMAKE_OPTION...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: windows.sh WINDOWS_BUILD_DIR HOST_BUILD_DIR}
host=${2:?usage: windows.sh WINDOWS_BUILD_DIR HOST_BUILD_DIR}
shift 2

qt=$(bash "$root/scripts/qt-mingw.sh")
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/wine.sh" \
    -DARRAYDEMO_HOST_ICON_TOOL="$(cd "$host" && pwd)/app/arraydemo-icons" "$@"
cmake --build "$build" -j"${JOBS:-$(nproc)}"
exe=$build/arraydemo.exe
echo "$exe: $(stat -c %s "$exe") bytes"
