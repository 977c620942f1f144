#!/usr/bin/env bash
# Runs the Windows build's tests (the windows preset) under Wine, on an X display and in a Wine
# prefix of their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

work=$(mktemp -d)
# shellcheck source=wine.sh
. scripts/wine.sh
trap 'stop_wine; rm -rf "$work"' EXIT
start_wine "$work"

ctest --preset windows
