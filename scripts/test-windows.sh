#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, on an X display and in a Wine prefix of their own.
# Usage: test-windows.sh WINDOWS_BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: test-windows.sh WINDOWS_BUILD_DIR}

work=$(mktemp -d)
# shellcheck source=wine.sh
. "$root/scripts/wine.sh"
trap 'stop_wine; rm -rf "$work"' EXIT
start_wine "$work"

ctest --test-dir "$build" --output-on-failure
