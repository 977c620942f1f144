#!/usr/bin/env bash
# The Windows suites that Debian 13's Wine 10 shows more of than Debian 12's Wine 8, run inside
# the root of "scripts/debian-root.sh trixie --wine" (make test-windows-wine10) with the
# programs built here:
# - uia.sh: the window through UI Automation's client, and each step's notification (Wine 8 has
#   neither the client nor the call);
# - scaling.sh: Wine 10 stretches a program unaware of the scale as one picture, as Windows does,
#   so there the manifest's awareness is tested, not only the layout at each scale;
# - e2e.sh: the end-to-end suite, where the running window's awareness is what the program asked
#   for (Wine 8 reports every window as aware);
# - desktops.sh and installer.sh: two monitors, a small desktop and the setup program, as under
#   Wine 8, on the Wine a newer Debian or Ubuntu brings. (The package's suite, msi.sh, builds
#   packages of other versions with wixl, which the root does not have: it runs under Wine 8.)
# Usage: wine10.sh FOLDER VERSION WEB_ADDRESS, FOLDER the Windows build's, holding arraydemo.exe,
# the setup program, the probes and the icon.
set -u
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: wine10.sh FOLDER VERSION WEB_ADDRESS"
folder=${1:?$usage}
export ARRAYDEMO_VERSION=${2:?$usage} ARRAYDEMO_WEB_ADDRESS=${3:?$usage}
status=0
bash "$here/uia.sh" "$folder/arraydemo.exe" "$folder/uiaprobe.exe" || status=1
bash "$here/scaling.sh" "$folder/arraydemo.exe" "$folder/winprobe.exe" "$folder/winglyphs.exe" ||
    status=1
(
    # shellcheck source=../../scripts/wine.sh
    . "$here/../../scripts/wine.sh"
    work=$(mktemp -d)
    trap 'stop_wine; rm -rf "$work"' EXIT
    start_wine "$work" >/dev/null || exit 1
    status=0
    bash "$here/e2e.sh" "$folder/arraydemo.exe" "$folder/winprobe.exe" || status=1
    bash "$here/desktops.sh" "$folder/arraydemo.exe" "$folder/winprobe.exe" || status=1
    bash "$here/installer.sh" "$folder/arraydemo-$ARRAYDEMO_VERSION-setup.exe" \
        "$folder/winprobe.exe" "$folder/app/icons/arraydemo.ico" "$folder/arraydemo.exe" || status=1
    exit "$status"
) || status=1
exit "$status"
