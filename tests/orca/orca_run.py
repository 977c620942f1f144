#!/usr/bin/python3
"""Runs Orca, the screen reader, as /usr/bin/orca does, with the same arguments.

Three changes for tests. Orca's debug file is written line by line: Orca opens it
block-buffered and does not flush it when it ends on SIGTERM, so a test that reads
it while Orca runs sees nothing, and the last lines are lost. And Orca does not
refuse to start when another Orca of the same user runs: each test session has
buses of its own, so an Orca of another session is no rival. And Orca ends as soon as
it gets SIGTERM: its event loop is GLib's, in C, and runs Orca's Python signal handler
only when some other Python callback comes by, which can take seconds.
"""
import builtins
import os
import signal
import sys

ORCA = "/usr/bin/orca"


def debug_file(argv):
    for n, arg in enumerate(argv):
        if arg.startswith("--debug-file="):
            return arg.split("=", 1)[1]
        if arg == "--debug-file" and n + 1 < len(argv):
            return argv[n + 1]
    return None


def wake_on_signals():
    from gi.repository import GLib

    read_end, write_end = os.pipe()
    os.set_blocking(write_end, False)
    signal.set_wakeup_fd(write_end)

    def drain(fd, condition):
        os.read(fd, 512)
        return True

    GLib.io_add_watch(read_end, GLib.PRIORITY_HIGH, GLib.IOCondition.IN, drain)


def main():
    log = debug_file(sys.argv[1:])

    def line_buffered_open(file, mode="r", *args, **kwargs):
        if file == log and "w" in mode:
            return builtins.open(file, mode, buffering=1, encoding="utf-8", errors="replace")
        return builtins.open(file, mode, *args, **kwargs)

    with builtins.open(ORCA, encoding="utf-8") as f:
        source = f.read()
    # Any name but "__main__", so that the script defines its functions and waits.
    scope = {"__name__": "orca_launcher", "__file__": ORCA, "open": line_buffered_open}
    exec(compile(source, ORCA, "exec"), scope)
    scope["otherOrcas"] = lambda: []
    wake_on_signals()
    sys.argv[0] = ORCA
    return scope["main"]()


if __name__ == "__main__":
    sys.exit(main())
