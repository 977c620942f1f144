#!/usr/bin/env bash
# Installs a .deb with apt, as a user's system does, and drives the installed program through the
# end-to-end checks. Run as root on a system of its own (a root of scripts/debian-root.sh). Given
# the portable folder's .deb too, installs that first and then this one, as a lab moving from
# one to the other does, and back, each time with one program and one menu entry.
# Usage: installed.sh PATH/TO/arraydemo_VERSION_amd64.deb [PATH/TO/arraydemo-portable_VERSION_amd64.deb]
set -u
deb=${1:?usage: installed.sh PATH/TO/arraydemo_VERSION_amd64.deb [PORTABLE_DEB]}
portable=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"

echo "NOTE  $(. /etc/os-release && echo "$PRETTY_NAME"), $(dpkg-query -W -f='${Package} ${Version}' 'libqt6core6*' | head -n 1)"
apt_install() { # DEB
    env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$(realpath "$1")" \
        >"${TMPDIR:-/tmp}/apt.log" 2>&1 || { tail -n 20 "${TMPDIR:-/tmp}/apt.log"; return 1; }
}
installed() { dpkg-query -W -f='${db:Status-Abbrev}${Package}\n' 'arraydemo*' 2>/dev/null | awk '/^ii/ { print substr($0, 4) }'; }
entries() { find /usr/share/applications /usr/local/share/applications -name 'org.arraydemo.*.desktop' 2>/dev/null; }
if [ -n "$portable" ]; then
    check "the portable folder's .deb installs" apt_install "$portable"
    check "  as the only one" equal "$(installed)" arraydemo-portable
    check "this release's .deb then takes its place" apt_install "$deb"
    check "  as the only one" equal "$(installed)" arraydemo
    check "  with one menu entry, its own" equal "$(entries)" /usr/share/applications/org.arraydemo.arraydemo.desktop
    check "  which starts its program" grep -qx 'Exec=arraydemo' /usr/share/applications/org.arraydemo.arraydemo.desktop
    check "  and no /opt/arraydemo left" test ! -e /opt/arraydemo
    check "and back: the portable folder's .deb takes the place of this one" apt_install "$portable"
    check "  as the only one" equal "$(installed)" arraydemo-portable
    check "  with one menu entry" equal "$(entries)" /usr/share/applications/org.arraydemo.arraydemo.desktop
    check "  and /usr/bin/arraydemo its launcher" equal "$(readlink /usr/bin/arraydemo)" ../../opt/arraydemo/arraydemo
fi
check "apt installs the package" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends "$(realpath "$deb")"
check "  and dpkg has it installed" bash -c \
    "dpkg-query -W -f='\${Status}' arraydemo | grep -q 'install ok installed'"
check "  with the program at /usr/bin/arraydemo" test -x /usr/bin/arraydemo
bash "$here/../e2e/e2e.sh" /usr/bin/arraydemo >"${TMPDIR:-/tmp}/installed-e2e.log" 2>&1
status=$?
outline "${TMPDIR:-/tmp}/installed-e2e.log"
check "the installed program passes the end-to-end checks" test "$status" -eq 0
summary installed-package
