#!/usr/bin/env python3
"""Writes resources/sample.png, the photo-like image the main job converts.

A 640 x 480 truecolor scene (a sky gradient, a soft sun, shaded hills, a lake
and a few solid shapes) with a little fixed noise, so that it holds tens of
thousands of distinct colors the way a photo does. Deterministic: the same
bytes on every run, from Python's standard library alone.

    python3 scripts/make_sample.py [OUTPUT]
"""
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 640, 480


def noise_source(seed=20261215):
    """xorshift32: a fixed sequence, independent of Python's random module."""
    state = seed
    while True:
        state ^= (state << 13) & 0xFFFFFFFF
        state ^= state >> 17
        state ^= (state << 5) & 0xFFFFFFFF
        yield state


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def sky(x, y):
    t = y / (HEIGHT * 0.6)
    color = mix((40, 70, 160), (250, 170, 110), min(t, 1.0))
    sun = math.hypot(x - 470, y - 150)
    glow = max(0.0, 1.0 - sun / 160.0) ** 2
    color = mix(color, (255, 240, 190), glow)
    if sun < 38:
        color = (255, 248, 220)
    return color


def hill_top(x, phase, base, height):
    return base - height * (0.5 + 0.5 * math.sin(x / 95.0 + phase)) - 12 * math.sin(x / 23.0 + phase * 3)


def ground(x, y):
    far = hill_top(x, 0.7, 300, 70)
    near = hill_top(x, 2.1, 360, 60)
    if y >= near:
        shade = 0.55 + 0.45 * math.cos((x - 320) / 400.0) - (y - near) / 500.0
        return mix((20, 60, 15), (110, 170, 60), max(0.0, min(shade, 1.0)))
    if y >= far:
        shade = (y - far) / max(1.0, near - far)
        return mix((70, 110, 120), (50, 120, 60), shade)
    return None


def lake(x, y):
    dx, dy = (x - 180) / 150.0, (y - 420) / 38.0
    if dx * dx + dy * dy <= 1.0:
        ripple = 0.5 + 0.5 * math.sin(y * 1.7 + x / 40.0)
        return mix((30, 80, 150), (120, 170, 220), 0.3 + 0.4 * ripple)
    return None


def shapes(x, y):
    if 520 <= x < 600 and 330 <= y < 400:          # a red barn
        return (150, 35, 30) if (x - 520) % 16 else (90, 20, 20)
    if 520 <= x < 600 and 300 <= y < 330 and abs(x - 560) <= (y - 300) * 40 / 30:
        return (70, 50, 45)                            # its roof
    if 60 <= x < 66 and 250 <= y < 380:               # a pole
        return (90, 70, 50)
    if math.hypot(x - 63, y - 240) < 22:              # a tree's crown on it
        return mix((20, 90, 30), (90, 160, 60), (x - 41) / 44.0)
    return None


def pixel(x, y):
    for layer in (shapes, lake, ground):
        color = layer(x, y)
        if color is not None:
            return color
    return sky(x, y)


def scanlines():
    noise = noise_source()
    for y in range(HEIGHT):
        row = bytearray([1])  # filter Sub: gradients compress far better
        prev = (0, 0, 0)
        for x in range(WIDTH):
            base = pixel(x, y)
            value = []
            for c in base:
                n = next(noise) % 9 - 4
                value.append(max(0, min(255, int(c + 0.5) + n)))
            row.extend((value[i] - prev[i]) & 0xFF for i in range(3))
            prev = value
        yield bytes(row)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/sample.png"
    raw = b"".join(scanlines())
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
