#!/usr/bin/env python3
"""The Installed-Size of a .deb, counted from what it installs as dpkg-gencontrol counts: each
file and symbolic link in KiB, rounded up, a second name of a file nothing, and 1 KiB for every
folder (the top one too) and other entry. What the build's file system says a folder takes
(4 KiB on ext4, a few bytes in tmpfs) is left out, so the same sources give the same package on
whatever file system they are packed.

  deb-size.py folder DIR   prints the figure for the tree DIR, less DIR/DEBIAN
  deb-size.py fix DEB...   puts the figure into each package's control file, in place (a
                           package whose control member is control.tar.gz, as cpack writes it)
"""
import gzip
import io
import math
import os
import re
import sys
import tarfile


def kib(entries):
    """entries: (kind, bytes) with kind "file", "link" (symbolic) or "other", the top folder
    left out."""
    return 1 + sum(
        math.ceil(size / 1024) if kind in ("file", "link") else 1 for kind, size in entries
    )


def folder_entries(top):
    seen = set()
    for folder, folders, files in os.walk(top):
        if folder == top and "DEBIAN" in folders:
            folders.remove("DEBIAN")
        for name in folders + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            if os.path.islink(path):
                yield "link", info.st_size
            elif os.path.isfile(path):
                # A second name of a file counted already.
                known = (info.st_dev, info.st_ino) in seen
                seen.add((info.st_dev, info.st_ino))
                yield "file", 0 if known else info.st_size
            else:
                yield "other", 0


def tar_entries(data):
    for member in data:
        if member.name.strip("./") == "":
            continue
        if member.isreg():
            yield "file", member.size
        elif member.issym():
            yield "link", len(os.fsencode(member.linkname))
        elif member.islnk():
            # A second name of a file counted already.
            yield "file", 0
        else:
            yield "other", 0


def read_ar(blob):
    if not blob.startswith(b"!<arch>\n"):
        raise ValueError("not an ar archive")
    members, at = [], 8
    while at < len(blob):
        header = blob[at : at + 60]
        size = int(header[48:58].decode().strip())
        members.append([header, blob[at + 60 : at + 60 + size]])
        at += 60 + size + (size & 1)
    return members


def write_ar(members):
    out = bytearray(b"!<arch>\n")
    for header, body in members:
        out += header[:48] + str(len(body)).ljust(10).encode() + header[58:60]
        out += body
        if len(body) & 1:
            out += b"\n"
    return bytes(out)


def member_name(header):
    return header[:16].decode().strip().rstrip("/")


def fix(path):
    with open(path, "rb") as f:
        members = read_ar(f.read())
    names = [member_name(h) for h, _ in members]
    data_at = next(i for i, n in enumerate(names) if n.startswith("data.tar"))
    with tarfile.open(fileobj=io.BytesIO(members[data_at][1]), mode="r:*") as data:
        size = kib(tar_entries(data))
    if "control.tar.gz" not in names:
        raise ValueError(f"{path}: no control.tar.gz member")
    control_at = names.index("control.tar.gz")
    packed = members[control_at][1]
    # The gzip header's time, kept: only the field changes.
    mtime = int.from_bytes(packed[4:8], "little")
    source = tarfile.open(fileobj=io.BytesIO(packed), mode="r:gz")
    plain = io.BytesIO()
    with source, tarfile.open(fileobj=plain, mode="w", format=tarfile.GNU_FORMAT) as target:
        found = False
        for member in source:
            body = source.extractfile(member).read() if member.isreg() else None
            if member.isreg() and member.name.strip("./") == "control":
                text, count = re.subn(
                    rb"^Installed-Size: .*$", b"Installed-Size: %d" % size, body, flags=re.M
                )
                if count != 1:
                    raise ValueError(f"{path}: the control file has no Installed-Size")
                body, member.size, found = text, len(text), True
            target.addfile(member, io.BytesIO(body) if body is not None else None)
        if not found:
            raise ValueError(f"{path}: no control file")
    compressed = io.BytesIO()
    with gzip.GzipFile(fileobj=compressed, mode="wb", filename="", mtime=mtime) as z:
        z.write(plain.getvalue())
    members[control_at][1] = compressed.getvalue()
    with open(path + ".new", "wb") as f:
        f.write(write_ar(members))
    os.replace(path + ".new", path)
    return size


def main(argv):
    if len(argv) == 3 and argv[1] == "folder":
        print(kib(folder_entries(argv[2])))
    elif len(argv) >= 3 and argv[1] == "fix":
        for path in argv[2:]:
            fix(path)
    else:
        sys.exit(__doc__.strip())


if __name__ == "__main__":
    try:
        main(sys.argv)
    except (OSError, ValueError, tarfile.TarError, StopIteration) as error:
        sys.exit(f"deb-size: {error or 'no data member'}")
