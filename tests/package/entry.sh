# shellcheck shell=bash
# Sourced by the package suites: a desktop entry read as the desktops read it.

# The argument vector Exec= gives, one a line, read as GIO reads it to start a program (GNOME's
# menu, its file manager): the key file's string, field codes (%% alone here), then the shell's
# quoting. GIO's own DesktopAppInfo refuses an entry whose TryExec is not on this machine.
exec_of() { # ENTRY
    /usr/bin/python3 -c '
import sys, gi
from gi.repository import GLib
keys = GLib.KeyFile()
keys.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)
line = keys.get_string("Desktop Entry", "Exec").replace("%%", "%")
print("\n".join(GLib.shell_parse_argv(line)[1]))' "$1"
}
