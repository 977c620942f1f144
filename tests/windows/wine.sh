#!/usr/bin/env bash
# Runs a Windows test executable under Wine, in the prefix and on the display that
# scripts/test-windows.sh prepares; ctest calls it for every Windows test.
set -euo pipefail
: "${WINEPREFIX:?run the Windows tests through make test-windows}"
exec wine "$@"
