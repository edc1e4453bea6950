#!/usr/bin/env python3
"""Draws the capture mask, assets/Sprites/mask.png: 500 x 603, the size of a face
picture. Opaque outside an oval face window, transparent inside, with a soft edge.
A captured pixel takes 255 minus the mask's alpha, so the face window stays and the
rest becomes a cut-out. The photo scene shows the same image over the live view so
the player can line the face up. Only the standard library.

    python3 tools/draw_mask.py [output folder]
"""
import math
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 500, 603
CENTER = (250.0, 285.0)  # from the top left
RADII = (205.0, 262.0)
SOFT = 18.0  # pixels of the edge's ramp
COLOUR = (20, 12, 40)


def alpha_at(x, y):
    # Scaled-circle distance: close enough for the gentle oval's soft edge.
    dx = (x + 0.5 - CENTER[0]) / RADII[0]
    dy = (y + 0.5 - CENTER[1]) / RADII[1]
    distance = (math.hypot(dx, dy) - 1.0) * min(RADII)
    t = min(max((distance + SOFT / 2) / SOFT, 0.0), 1.0)
    return int(round(255 * t * t * (3 - 2 * t)))


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Sprites")
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            row += bytes(COLOUR) + bytes([alpha_at(x, y)])
        rows.append(bytes(row))
    with open(os.path.join(folder, "mask.png"), "wb") as out:
        out.write(png(WIDTH, HEIGHT, rows))


if __name__ == "__main__":
    main()
