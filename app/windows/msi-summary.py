#!/usr/bin/python3
"""Makes a Windows Installer package that wixl wrote the same each time it is built.

    msi-summary.py PACKAGE EPOCH NAMESPACE

wixl 0.101 gives every package a random package code and dates its summary with the time of the
build, and reads neither SOURCE_DATE_EPOCH nor a package code of ours. This rewrites those fields
of the summary information stream in place, each with a value of the same size: the times become
EPOCH (seconds since 1970), the package code a name-based UUID in NAMESPACE of a hash of the
whole package with those fields fixed, so that it changes exactly when anything in the package
does. The file is a compound document, which olefile reads and rewrites a stream of the same size
in: only the stream's own bytes change. olefile writes no property sets, so the fields are
patched in the stream's bytes, where the section's table of offsets has them.
"""
import hashlib
import struct
import sys
import uuid

import olefile

SUMMARY = "\x05SummaryInformation"
PID_REVNUMBER = 9  # the package code
PID_TIMES = (11, 12, 13)  # last printed, created, last saved
VT_LPSTR = 30
VT_FILETIME = 64


class Failure(Exception):
    pass


def u32(data, offset):
    return struct.unpack_from("<I", data, offset)[0]


def fields(stream, properties):
    """The offset in the stream of the package code's characters and of each time's 8 bytes.

    properties is olefile's reading of the stream: each field found must hold what it read there.
    """
    section = u32(stream, 28 + 16)  # after the header and the first section's format id
    code, times = None, []
    for i in range(u32(stream, section + 4)):
        pid, at = struct.unpack_from("<II", stream, section + 8 + 8 * i)
        at += section
        kind = u32(stream, at)
        if pid == PID_REVNUMBER and kind == VT_LPSTR:
            code = (at + 8, u32(stream, at + 4) - 1)
            if stream[code[0] : code[0] + code[1]] != properties.get(pid):
                raise Failure("the package code is not where olefile read it")
        elif pid in PID_TIMES and kind == VT_FILETIME:
            times.append(at + 4)
            # olefile gives a time in whole seconds since 1601
            if struct.unpack_from("<Q", stream, at + 4)[0] // 10_000_000 != properties.get(pid):
                raise Failure(f"time {pid} is not where olefile read it")
    if code is None or code[1] != 38:
        raise Failure("no package code in the summary information")
    return code, times


def rewrite(path, stream):
    with olefile.OleFileIO(path, write_mode=True) as ole:
        ole.write_stream(SUMMARY, bytes(stream))


def main():
    if len(sys.argv) != 4:
        raise Failure("usage: msi-summary.py PACKAGE EPOCH NAMESPACE")
    path, epoch, namespace = sys.argv[1], int(sys.argv[2]), uuid.UUID(sys.argv[3])
    with olefile.OleFileIO(path) as ole:
        stream = bytearray(ole.openstream(SUMMARY).read())
        (code_at, code_length), times = fields(stream, ole.getproperties(SUMMARY))
    filetime = struct.pack("<Q", (epoch + 11644473600) * 10_000_000)
    for at in times:
        stream[at : at + 8] = filetime

    def put(text):
        stream[code_at : code_at + code_length] = text.encode("ascii")
        rewrite(path, stream)

    # The hash is of the package as written with a code of zeros.
    put("{%s}" % uuid.UUID(int=0))
    with open(path, "rb") as f:
        code = uuid.uuid5(namespace, hashlib.sha256(f.read()).hexdigest())
    put("{%s}" % str(code).upper())
    print(f"msi: package code {{{str(code).upper()}}}, dated {epoch}")


if __name__ == "__main__":
    try:
        main()
    except (Failure, OSError, ValueError, IndexError, struct.error) as e:
        print(f"msi-summary: {sys.argv[1] if len(sys.argv) > 1 else ''}: {e}", file=sys.stderr)
        sys.exit(1)
