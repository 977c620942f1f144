#!/usr/bin/python3
"""Makes a Windows Installer package that wixl wrote the same each time it is built.

    msi-summary.py PACKAGE EPOCH NAMESPACE

wixl 0.101 gives every package a random package code and dates its summary with the time of the
build, and reads neither SOURCE_DATE_EPOCH nor a package code of ours. This rewrites those fields
of the summary information stream in place, each with a value of the same size: the times become
EPOCH (seconds since 1970), the package code a name-based UUID in NAMESPACE of a hash of the
whole package with those fields fixed, so that it changes exactly when anything in the package
does. The file is a compound document; only the stream's own bytes change.
"""
import hashlib
import struct
import sys
import uuid

SUMMARY = "\x05SummaryInformation"
PID_REVNUMBER = 9  # the package code
PID_TIMES = (11, 12, 13)  # last printed, created, last saved
VT_LPSTR = 30
VT_FILETIME = 64
END_OF_CHAIN = 0xFFFFFFFE


class Failure(Exception):
    pass


def u32(data, offset):
    return struct.unpack_from("<I", data, offset)[0]


class Compound:
    """Just enough of a compound document to find where one stream's bytes lie in the file."""

    def __init__(self, data):
        if data[:8] != b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1":
            raise Failure("not a compound document")
        self.data = data
        self.sector = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini_sector = 1 << struct.unpack_from("<H", data, 0x20)[0]
        self.mini_cutoff = u32(data, 0x38)
        fat_sectors = [u32(data, 0x4C + 4 * i) for i in range(109)]
        difat, difat_count = u32(data, 0x44), u32(data, 0x48)
        per_sector = self.sector // 4
        for _ in range(difat_count):
            base = self.offset(difat)
            fat_sectors += [u32(data, base + 4 * i) for i in range(per_sector - 1)]
            difat = u32(data, base + self.sector - 4)
        fat_sectors = fat_sectors[: u32(data, 0x2C)]
        self.fat = []
        for s in fat_sectors:
            base = self.offset(s)
            self.fat += [u32(data, base + 4 * i) for i in range(per_sector)]
        self.minifat = []
        for s in self.chain(u32(data, 0x3C), self.fat):
            base = self.offset(s)
            self.minifat += [u32(data, base + 4 * i) for i in range(per_sector)]
        self.entries = []
        for s in self.chain(u32(data, 0x30), self.fat):
            base = self.offset(s)
            for e in range(self.sector // 128):
                entry = base + 128 * e
                length = struct.unpack_from("<H", data, entry + 64)[0]
                name = data[entry : entry + max(length - 2, 0)].decode("utf-16-le")
                start, size = u32(data, entry + 116), u32(data, entry + 120)
                self.entries.append((name, start, size))
        root_start = self.entries[0][1]
        self.mini_stream = [self.offset(s) for s in self.chain(root_start, self.fat)]

    def offset(self, sector):
        return (sector + 1) * self.sector

    def chain(self, start, table):
        seen = []
        while start != END_OF_CHAIN:
            if start >= len(table) or len(seen) > len(table):
                raise Failure("a broken sector chain")
            seen.append(start)
            start = table[start]
        return seen

    def stream_offsets(self, wanted):
        """The file offset of each byte of the stream named wanted."""
        for name, start, size in self.entries:
            if name == wanted:
                break
        else:
            raise Failure(f"no {wanted!r} stream")
        offsets = []
        if size < self.mini_cutoff:
            per_big = self.sector // self.mini_sector
            for m in self.chain(start, self.minifat):
                big = self.mini_stream[m // per_big]
                base = big + (m % per_big) * self.mini_sector
                offsets += range(base, base + self.mini_sector)
        else:
            for s in self.chain(start, self.fat):
                base = self.offset(s)
                offsets += range(base, base + self.sector)
        return offsets[:size]


def fields(stream):
    """The offset in the stream of the package code's characters and of each time's 8 bytes."""
    section = u32(stream, 28 + 16)
    count = u32(stream, section + 4)
    code, times = None, []
    for i in range(count):
        pid, at = struct.unpack_from("<II", stream, section + 8 + 8 * i)
        at += section
        kind = u32(stream, at)
        if pid == PID_REVNUMBER and kind == VT_LPSTR:
            length = u32(stream, at + 4)
            code = (at + 8, length - 1)
        elif pid in PID_TIMES and kind == VT_FILETIME:
            times.append(at + 4)
    if code is None or code[1] != 38:
        raise Failure("no package code in the summary information")
    return code, times


def main():
    if len(sys.argv) != 4:
        raise Failure("usage: msi-summary.py PACKAGE EPOCH NAMESPACE")
    path, epoch, namespace = sys.argv[1], int(sys.argv[2]), uuid.UUID(sys.argv[3])
    with open(path, "rb") as f:
        data = bytearray(f.read())
    offsets = Compound(data).stream_offsets(SUMMARY)
    stream = bytearray(data[o] for o in offsets)
    (code_at, code_length), times = fields(stream)
    filetime = struct.pack("<Q", (epoch + 11644473600) * 10_000_000)
    for at in times:
        stream[at : at + 8] = filetime

    def put(text):
        stream[code_at : code_at + code_length] = text.encode("ascii")
        for o, b in zip(offsets, stream):
            data[o] = b

    put("{%s}" % uuid.UUID(int=0))
    code = uuid.uuid5(namespace, hashlib.sha256(data).hexdigest())
    put("{%s}" % str(code).upper())
    with open(path, "r+b") as f:
        f.write(data)
    print(f"msi: package code {{{str(code).upper()}}}, dated {epoch}")


if __name__ == "__main__":
    try:
        main()
    except (Failure, OSError, ValueError, IndexError, struct.error) as e:
        print(f"msi-summary: {sys.argv[1] if len(sys.argv) > 1 else ''}: {e}", file=sys.stderr)
        sys.exit(1)
