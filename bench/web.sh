#!/usr/bin/env bash
# The page's weight, time to ready and step cost in headless Chromium (bench/web.mjs).
# Usage: bench/web.sh path/to/arraydemo.html
set -euo pipefail
page=${1:?usage: web.sh path/to/arraydemo.html}
node "$(dirname "$0")/web.mjs" "$page" "${RUNS:-20}"
