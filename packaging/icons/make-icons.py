#!/usr/bin/env python3
"""Draws the program's icon: a white wheel on the distributor's blue, with an orange hub.

Writes velmora-ruv-b2b.svg and the PNG sizes the desktop menus use (16 to 256 pixels) into the
folder of this script; the PNGs are drawn from the same shapes, four by four samples a pixel.
Run it again after changing a shape and commit what it writes.
"""
import math
import os
import struct
import zlib

BLUE = (31, 78, 140)
WHITE = (255, 255, 255)
ORANGE = (242, 140, 40)
SIZES = (16, 24, 32, 48, 64, 128, 256)

# Shapes in units of the icon's side (0..1).
CORNER = 0.18
RING_OUT, RING_IN = 0.38, 0.29
HUB = 0.09
SPOKES, SPOKE_HALF_WIDTH = 6, 0.028


def inside_rounded_square(x, y):
    dx = max(CORNER - x, 0, x - (1 - CORNER))
    dy = max(CORNER - y, 0, y - (1 - CORNER))
    return dx * dx + dy * dy <= CORNER * CORNER


def colour_at(x, y):
    if not inside_rounded_square(x, y):
        return None
    cx, cy = x - 0.5, y - 0.5
    r = math.hypot(cx, cy)
    if r <= HUB:
        return ORANGE
    if RING_IN <= r <= RING_OUT:
        return WHITE
    if r < RING_IN:
        for k in range(SPOKES):
            a = 2 * math.pi * k / SPOKES - math.pi / 2
            # Distance from the spoke's centre line, on the spoke's side of the hub.
            along = cx * math.cos(a) + cy * math.sin(a)
            across = abs(-cx * math.sin(a) + cy * math.cos(a))
            if along > 0 and across <= SPOKE_HALF_WIDTH:
                return WHITE
    return BLUE


def png(size):
    samples = 4
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    if c:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 255
            n = samples * samples
            alpha = acc[3] / 255
            rgb = [round(acc[i] / alpha) if alpha else 0 for i in range(3)]
            row += bytes(rgb + [round(acc[3] / n)])
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def svg():
    s = 256
    hexc = lambda c: "#%02x%02x%02x" % c
    ring_mid = (RING_OUT + RING_IN) / 2 * s
    ring_width = (RING_OUT - RING_IN) * s
    spokes = []
    for k in range(SPOKES):
        a = 2 * math.pi * k / SPOKES - math.pi / 2
        x2 = 128 + math.cos(a) * (RING_IN + 0.01) * s
        y2 = 128 + math.sin(a) * (RING_IN + 0.01) * s
        spokes.append(f'    <line x1="128" y1="128" x2="{x2:.1f}" y2="{y2:.1f}"/>')
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 {s} {s}">',
        f'  <rect width="{s}" height="{s}" rx="{CORNER * s:.1f}" fill="{hexc(BLUE)}"/>',
        f'  <g stroke="{hexc(WHITE)}" stroke-width="{SPOKE_HALF_WIDTH * 2 * s:.1f}">',
        *spokes,
        '  </g>',
        f'  <circle cx="128" cy="128" r="{ring_mid:.1f}" fill="none" stroke="{hexc(WHITE)}" '
        f'stroke-width="{ring_width:.1f}"/>',
        f'  <circle cx="128" cy="128" r="{HUB * s:.1f}" fill="{hexc(ORANGE)}"/>',
        '</svg>',
        '',
    ])


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(folder, "velmora-ruv-b2b.svg"), "w", encoding="utf-8") as out:
        out.write(svg())
    for size in SIZES:
        with open(os.path.join(folder, f"velmora-ruv-b2b-{size}.png"), "wb") as out:
            out.write(png(size))


if __name__ == "__main__":
    main()
