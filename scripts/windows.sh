#!/usr/bin/env bash
# Cross-builds the Windows program, build-windows/arraydemo.exe, and its Windows test suites (the
# windows preset), with the static Qt that qt-mingw.sh builds once per machine and the host tools
# of the default build. Usage: windows.sh [CMAKE_OPTION...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

ARRAYDEMO_QT_MINGW=$(bash scripts/qt-mingw.sh)
ARRAYDEMO_QT_HOST_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
export ARRAYDEMO_QT_MINGW ARRAYDEMO_QT_HOST_CMAKE_DIR
cmake --preset windows "$@"
cmake --build --preset windows -j"${JOBS:-$(nproc)}"
exe=build-windows/arraydemo.exe
echo "$exe: $(stat -c %s "$exe") bytes"
