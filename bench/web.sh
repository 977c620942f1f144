#!/usr/bin/env bash
# The page's weight, time to ready and step cost in headless Chromium (bench/web.mjs), then the
# same in WebKit (bench/webkit.mjs), whose MiniBrowser needs an X display: one of its own here.
# Usage: bench/web.sh path/to/arraydemo.html
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
page=${1:?usage: web.sh path/to/arraydemo.html}
node "$here/web.mjs" "$page" "${RUNS:-20}"
if ! command -v WebKitWebDriver >/dev/null; then
    echo "WebKit: no WebKitWebDriver (make deps-web installs webkit2gtk-driver)"
    exit 0
fi
# MiniBrowser's own files stay in that run's folder.
bash "$here/../tests/web/suite.sh" --openbox --own-home "$here/webkit.mjs" "$page" "${RUNS:-20}"
