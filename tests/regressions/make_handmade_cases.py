#!/usr/bin/env python3
"""Writes the hand-made hostile files of this folder: sizes that must be
refused before anything is allocated, and files whose data ends early.
The files are committed; this script only documents their bytes and remakes
them. Run it from any directory; it writes beside itself."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def bmp_info(width, height, bits, compression=0, pixels=b""):
    """A BITMAPINFOHEADER file; width and height are stored as signed 32-bit."""
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression,
                       len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + pixels


def bmp_rle8(width, height, runs):
    """An 8-bit run-length encoded file with a gray ramp as its color table;
    runs is a list of (count, index) pairs, ended by the end-of-bitmap code."""
    table = b"".join(bytes([i, i, i, 0]) for i in range(256))
    codes = b"".join(bytes([count, index]) for count, index in runs) + b"\x00\x01"
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(codes), 2835, 2835, 256, 0)
    offset = 14 + len(info) + len(table)
    head = b"BM" + struct.pack("<IHHI", offset + len(codes), 0, 0, offset)
    return head + info + table + codes


def bmp_core(width, height, bits, pixels=b""):
    """The old 12-byte header with 16-bit sides."""
    core = struct.pack("<IHHHH", 12, width, height, 1, bits)
    offset = 14 + len(core)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + core + pixels


def png_chunk(kind, body, length=None):
    length = len(body) if length is None else length
    crc = zlib.crc32(kind + body) & 0xFFFFFFFF
    return struct.pack(">I", length) + kind + body + struct.pack(">I", crc)


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_ihdr(width, height, depth=8, color_type=2):
    return png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 0))


def png_rgb(width, height):
    """A truecolor file whose IDAT holds only the first row."""
    row = b"\x00" + b"\x80" * (3 * min(width, 64))
    return (PNG_SIGNATURE + png_ihdr(width, height) + png_chunk(b"IDAT", zlib.compress(row)) +
            png_chunk(b"IEND", b""))


def png_rgb_rows(width, height):
    """A complete truecolor file in bands of 64 rows, each its own color."""
    raw = b"".join(b"\x00" + bytes([(y >> 6) & 255, (y >> 14) * 60, (y >> 4) & 255]) * width
                   for y in range(height))
    return (PNG_SIGNATURE + png_ihdr(width, height) + png_chunk(b"IDAT", zlib.compress(raw, 9)) +
            png_chunk(b"IEND", b""))


def jpeg(width, height, components=3, frame=0xC0, scan_data=b"\x00" * 16 + b"\xff\xd9"):
    """Headers up to the first scan, so that a reader learns the frame size
    exactly as it would from a real photo, then the scan data (by default a
    few bytes) and what follows it. In the sequential frame two zero bits
    code one block, all gray."""
    def segment(marker, body):
        return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body

    dqt = segment(0xDB, b"\x00" + b"\x01" * 64)
    comps = b"".join(bytes([i + 1, 0x11, 0]) for i in range(components))
    sof = segment(frame, struct.pack(">BHHB", 8, height, width, components) + comps)
    # One code of length 1 in each table: DC difference 0, AC end of block.
    one_code = b"\x01" + b"\x00" * 15 + b"\x00"
    dht = segment(0xC4, b"\x00" + one_code + b"\x10" + one_code)
    if frame == 0xC2:
        scan = b"\x00\x00\x00"  # DC first scan, no refinement
    else:
        scan = b"\x00\x3f\x00"
    sos = segment(0xDA, bytes([components]) +
                  b"".join(bytes([i + 1, 0x00]) for i in range(components)) + scan)
    return b"\xff\xd8" + dqt + sof + dht + sos + scan_data


# Sizes beyond the limit: refused from the header alone.
write("bmp_declares_100000x100000.bmp", bmp_info(100000, 100000, 24))
write("bmp_declares_16384x16385.bmp", bmp_info(16384, 16385, 24))
write("bmp_core_header_declares_65535x65535.bmp", bmp_core(65535, 65535, 24))
write("bmp_top_down_height_int_min.bmp", bmp_info(1, -2**31, 24))
write("png_declares_100000x100000.png", png_rgb(100000, 100000))
write("png_declares_2147483647x1.png", png_rgb(2**31 - 1, 1))
write("jpeg_sof_65500x65500.jpg", jpeg(65500, 65500))
write("jpeg_gray_sof_65500x65500.jpg", jpeg(65500, 65500, components=1))
write("jpeg_progressive_sof_65500x65500.jpg", jpeg(65500, 65500, frame=0xC2))

# Data that ends early. The large one is within the limits, so only a
# reader that compares the declared rows with the bytes present refuses it
# before reserving 400 MB.
write("bmp_data_ends_early.bmp", bmp_info(64, 64, 24, pixels=b"\x40" * 100))
write("bmp_10000x10000_data_ends_early.bmp", bmp_info(10000, 10000, 24, pixels=b"\x40" * 1000))
write("bmp_header_ends_early.bmp", bmp_info(64, 64, 24)[:30])
write("png_huge_idat_length.png",
      PNG_SIGNATURE + png_ihdr(16, 16) + struct.pack(">I", 0x7FFFFFF0) + b"IDAT" +
      zlib.compress(b"\x00" * 49)[:20])
write("png_idat_length_over_31_bits.png",
      PNG_SIGNATURE + png_ihdr(16, 16) + struct.pack(">I", 0xFFFFFFFF) + b"IDAT" + b"\x78\xda")
write("png_ends_after_ihdr.png", PNG_SIGNATURE + png_ihdr(16, 16))
# A 64 x 64 color JPEG needs 48 bytes of scan data, 6 for each of its 8 rows
# of blocks. Cut after 16 of them; the same 16 followed by the end marker, so
# that the file looks whole; a run of one bits, which no code of its tables
# begins with, in its fourth row.
write("jpeg_data_ends_early.jpg", jpeg(64, 64, scan_data=b"\x00" * 16))
write("jpeg_scan_ends_before_its_last_rows.jpg", jpeg(64, 64))
write("jpeg_bad_huffman_code.jpg",
      jpeg(64, 64, scan_data=b"\x00" * 16 + b"\xff\x00" * 4 + b"\x00" * 24 + b"\xff\xd9"))

# Sides exactly at the limit: accepted, and carried through the whole
# conversion (GIF stores sides in 16 bits, so 65535 is its largest too).
write("bmp_rle8_65535x1_at_side_limit.bmp",
      bmp_rle8(65535, 1, [(255, i % 256) for i in range(257)]))
write("png_1x65535_at_side_limit.png", png_rgb_rows(1, 65535))

# Whole, with stray bytes between its scan and its end marker, which the
# decoder skips: converted as the file without them.
write("jpeg_stray_bytes_before_end_marker.jpg",
      jpeg(64, 64, scan_data=b"\x00" * 48 + b"\x12\x34\x56\xff\xd9"))
