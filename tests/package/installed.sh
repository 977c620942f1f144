#!/usr/bin/env bash
# Installs a .deb with apt, as a user's system does, and drives the installed program through the
# end-to-end checks. Run as root on a system of its own (a root of scripts/debian-root.sh).
# Usage: installed.sh PATH/TO/arraydemo_VERSION_amd64.deb
set -u
deb=${1:?usage: installed.sh PATH/TO/arraydemo_VERSION_amd64.deb}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../checks.sh
. "$here/../checks.sh"

echo "NOTE  $(. /etc/os-release && echo "$PRETTY_NAME"), $(dpkg-query -W -f='${Package} ${Version}' 'libqt6core6*' | head -n 1)"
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
