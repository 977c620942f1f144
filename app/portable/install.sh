#!/bin/sh
# Adds Array demo to this user's menu, started from this folder where it is now; run it again
# after moving the folder. "install.sh --uninstall" takes the entry and its icons away again.
# Nothing outside the user's own data folder is touched, and nothing needs root. With --system
# (as root) the same goes into /usr/local/share, the menu of every user of the computer.
#
#   install.sh [--system] [--uninstall]
set -eu

id=org.arraydemo.arraydemo
here=$(cd "$(dirname "$0")" && pwd)
data=${XDG_DATA_HOME:-$HOME/.local/share}
whose="this user's"
action=install
for argument in "$@"; do
    case "$argument" in
    --uninstall) action=uninstall ;;
    --system)
        data=/usr/local/share
        whose="every user's"
        ;;
    *)
        echo "usage: install.sh [--system] [--uninstall]" >&2
        exit 2
        ;;
    esac
done
if [ "$data" = /usr/local/share ] && [ "$(id -u)" -ne 0 ]; then
    echo "install.sh: --system writes to /usr/local/share and needs root (sudo ./install.sh --system)" >&2
    exit 1
fi
entry=$data/applications/$id.desktop
sizes="16 24 32 48"

say() { echo "install.sh: $*"; }

# The menus read these caches where the desktop keeps them; a desktop without the tools has none.
refresh() {
    if command -v update-desktop-database >/dev/null 2>&1; then
        update-desktop-database -q "$data/applications" 2>/dev/null || true
    fi
    if [ -f "$data/icons/hicolor/index.theme" ] && command -v gtk-update-icon-cache >/dev/null 2>&1; then
        gtk-update-icon-cache -q -t "$data/icons/hicolor" 2>/dev/null || true
    fi
}

if [ "$action" = uninstall ]; then
    removed=no
    if [ -e "$entry" ]; then
        rm -f "$entry"
        removed=yes
    fi
    for s in $sizes; do
        icon=$data/icons/hicolor/${s}x$s/apps/$id.png
        if [ -e "$icon" ]; then
            rm -f "$icon"
            removed=yes
        fi
    done
    refresh
    if [ "$removed" = yes ]; then
        say "Array demo is no longer in $whose menu; this folder is left as it is."
    else
        say "Array demo was not in $whose menu."
    fi
    exit 0
fi

program=$here/arraydemo
case "$program" in
*'
'*)
    echo "install.sh: the folder's path holds a line break, which a menu entry cannot name; move the folder and run install.sh again" >&2
    exit 1
    ;;
esac
if [ ! -x "$program" ]; then
    echo "install.sh: $program is missing or not executable; unpack the whole archive again" >&2
    exit 1
fi

# Exec names the program in double quotes with the characters special there escaped, then every
# backslash doubled once more as the entry's strings want, and a percent sign doubled (the
# desktop entry format's rules); TryExec is a plain string, so only its backslashes are doubled.
exec_value=$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
try_value=$(printf '%s' "$program" | sed -e 's/\\/\\\\/g')

mkdir -p "$data/applications"
tmp=$entry.new
EXEC_VALUE=$exec_value TRY_VALUE=$try_value awk '
    /^Exec=/ { print "Exec=\"" ENVIRON["EXEC_VALUE"] "\""; print "TryExec=" ENVIRON["TRY_VALUE"]; next }
    /^TryExec=/ { next }
    { print }
' "$here/share/applications/$id.desktop" >"$tmp"
mv "$tmp" "$entry"
for s in $sizes; do
    mkdir -p "$data/icons/hicolor/${s}x$s/apps"
    cp "$here/share/icons/hicolor/${s}x$s/apps/$id.png" "$data/icons/hicolor/${s}x$s/apps/$id.png"
done
refresh
say "Array demo is in $whose menu now, started from $here."
say "After moving this folder run install.sh again; install.sh --uninstall takes it out."
