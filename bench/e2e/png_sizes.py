#!/usr/bin/env python3
"""For each PNG file given: its size, the size of its image data (IDAT), an
MD5 of the decompressed image data and one of every other chunk (equal
digests: the same pixels and the same file around them), and the size the
file would have with its image data compressed by zlib's level 9 in one
stream instead (framed as the PNG writer frames it), the reference the PNG writer's files are measured against.
  png_sizes.py FILE.png...
prints one line per file: name, bytes, IDAT bytes, data MD5, rest MD5,
zlib-9 bytes."""
import hashlib
import struct
import sys
import zlib


def chunks(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"png_sizes.py: {name}: not a PNG file")
    pos = 8
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        yield data[pos + 4 : pos + 8], data[pos + 8 : pos + 8 + length]
        pos += 12 + length


zlib9_of = {}  # by the digest of the data: levels of one picture share it
for name in sys.argv[1:]:
    with open(name, "rb") as f:
        data = f.read()
    parts = list(chunks(data, name))
    idat = b"".join(body for kind, body in parts if kind == b"IDAT")
    rows = zlib.decompress(idat)
    rest = hashlib.md5(b"".join(kind + body for kind, body in parts if kind != b"IDAT"))
    digest = hashlib.md5(rows).hexdigest()[:12]
    if digest not in zlib9_of:
        zlib9_of[digest] = len(zlib.compress(rows, 9))
    # The same file with that stream in IDAT chunks of at most 65,535
    # bytes, as the PNG writer frames them.
    idat_chunks = sum(1 for kind, _ in parts if kind == b"IDAT")
    framed = zlib9_of[digest] + 12 * -(-zlib9_of[digest] // 65535)
    zlib9 = len(data) - len(idat) - 12 * idat_chunks + framed
    print(name, len(data), len(idat), digest, rest.hexdigest()[:12], zlib9)
