#!/usr/bin/env python3
"""Draws the two shipped faces, shown on enemies until the player takes photos:
assets/Sprites/defaultNomal.png (a friendly face) and defaultDamage.png (the same
face hurt: squinting, a plaster, a sweat drop). 256 x 256 RGBA, transparent outside
the face. Only the standard library: shapes are signed distance functions, and the
distance gives each edge one pixel of anti-aliasing.

    python3 tools/draw_default_faces.py [output folder]
"""
import math
import os
import struct
import sys
import zlib

SIZE = 256
CENTER = (128.0, 132.0)

SKIN = (255, 214, 102)
SKIN_SHADE = (240, 182, 70)
OUTLINE = (92, 52, 28)
EYE = (52, 34, 24)
WHITE = (255, 255, 255)
CHEEK = (246, 128, 120)
MOUTH = (150, 50, 50)
TONGUE = (236, 104, 110)
PLASTER = (240, 196, 150)
PLASTER_PAD = (252, 232, 206)
PLASTER_DOT = (214, 160, 116)
SWEAT = (120, 190, 250)
BUMP = (250, 150, 100)


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Scaled-circle distance: close enough for soft edges on gentle ellipses.
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * min(rx, ry)


def segment(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def arc(cx, cy, radius, start, end, width):
    """A stroke along a circle from angle start to end (degrees, y down)."""
    a0, a1 = math.radians(start), math.radians(end)
    ends = [(cx + radius * math.cos(a), cy + radius * math.sin(a)) for a in (a0, a1)]

    def d(x, y):
        a = math.atan2(y - cy, x - cx)
        if a0 <= a <= a1 or a0 <= a + 2 * math.pi <= a1:
            return abs(math.hypot(x - cx, y - cy) - radius) - width
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width
    return d


def rounded_box(cx, cy, hw, hh, r, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))

    def d(x, y):
        px, py = x - cx, y - cy
        lx, ly = abs(px * c + py * s) - hw + r, abs(-px * s + py * c) - hh + r
        return math.hypot(max(lx, 0.0), max(ly, 0.0)) + min(max(lx, ly), 0.0) - r
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def convex(*points):
    """Inside of a convex polygon given clockwise on screen (y down)."""
    edges = list(zip(points, points[1:] + points[:1]))

    def d(x, y):
        worst = -1e9
        for (ax, ay), (bx, by) in edges:
            nx, ny = by - ay, ax - bx  # outward normal
            length = math.hypot(nx, ny)
            worst = max(worst, ((x - ax) * nx + (y - ay) * ny) / length)
        return worst
    return d


def drop(cx, cy, r):
    # A round bottom with a point on top.
    tip = (cx, cy - 2.3 * r)
    return union(circle(cx, cy, r), convex(tip, (cx + r * 0.92, cy - r * 0.4), (cx - r * 0.92, cy - r * 0.4)))


def face_base():
    cx, cy = CENTER
    return [
        (ellipse(cx - 112, cy + 4, 14, 22), OUTLINE),  # ears, behind the head
        (ellipse(cx - 112, cy + 4, 8, 15), SKIN_SHADE),
        (ellipse(cx + 112, cy + 4, 14, 22), OUTLINE),
        (ellipse(cx + 112, cy + 4, 8, 15), SKIN_SHADE),
        (circle(cx, cy, 118), OUTLINE),
        (circle(cx, cy, 110), SKIN),
        (intersect(circle(cx, cy, 110), lambda x, y: -(circle(cx - 14, cy - 16, 106)(x, y))), SKIN_SHADE),
        (arc(cx, cy - 40, 78, 215, 325, 4), OUTLINE),  # hair tuft line
        (segment(cx - 6, cy - 110, cx + 10, cy - 126, 5), OUTLINE),
    ]


def normal_face():
    cx, cy = CENTER
    return face_base() + [
        (arc(cx - 40, cy - 52, 18, 200, 340, 3.5), OUTLINE),  # brows
        (arc(cx + 40, cy - 52, 18, 200, 340, 3.5), OUTLINE),
        (ellipse(cx - 40, cy - 18, 13, 19), EYE),
        (ellipse(cx + 40, cy - 18, 13, 19), EYE),
        (circle(cx - 35, cy - 26, 5), WHITE),
        (circle(cx + 45, cy - 26, 5), WHITE),
        (ellipse(cx - 70, cy + 20, 16, 10), CHEEK),
        (ellipse(cx + 70, cy + 20, 16, 10), CHEEK),
        (intersect(circle(cx, cy + 14, 46), lambda x, y: (cy + 26) - y), OUTLINE),  # open smile
        (intersect(circle(cx, cy + 14, 40), lambda x, y: (cy + 31) - y), MOUTH),
        (intersect(circle(cx, cy + 14, 40), ellipse(cx, cy + 56, 24, 14)), TONGUE),
    ]


def damage_face():
    cx, cy = CENTER
    return face_base() + [
        (segment(cx - 60, cy - 50, cx - 24, cy - 40, 3.5), OUTLINE),  # knitted brows
        (segment(cx + 60, cy - 50, cx + 24, cy - 40, 3.5), OUTLINE),
        (segment(cx - 56, cy - 30, cx - 28, cy - 18, 5), EYE),  # squinting > <
        (segment(cx - 28, cy - 18, cx - 56, cy - 6, 5), EYE),
        (segment(cx + 56, cy - 30, cx + 28, cy - 18, 5), EYE),
        (segment(cx + 28, cy - 18, cx + 56, cy - 6, 5), EYE),
        (ellipse(cx - 70, cy + 22, 16, 10), CHEEK),
        (ellipse(cx + 70, cy + 22, 16, 10), CHEEK),
        (ellipse(cx, cy + 50, 22, 16), OUTLINE),  # "ouch" mouth
        (ellipse(cx, cy + 52, 16, 10), MOUTH),
        (circle(cx + 46, cy - 84, 17), BUMP),  # a bump under the plaster
        (rounded_box(cx + 46, cy - 80, 44, 13, 10, -30), OUTLINE),
        (rounded_box(cx + 46, cy - 80, 41, 10, 8, -30), PLASTER),
        (rounded_box(cx + 46, cy - 80, 13, 10, 2, -30), PLASTER_PAD),
        (circle(cx + 46 - 26 * 0.866, cy - 80 + 26 * 0.5, 2.2), PLASTER_DOT),
        (circle(cx + 46 - 32 * 0.866, cy - 80 + 32 * 0.5 - 5, 2.2), PLASTER_DOT),
        (circle(cx + 46 + 26 * 0.866, cy - 80 - 26 * 0.5, 2.2), PLASTER_DOT),
        (circle(cx + 46 + 32 * 0.866, cy - 80 - 32 * 0.5 + 5, 2.2), PLASTER_DOT),
        (drop(cx - 86, cy - 46, 10), OUTLINE),  # sweat drop
        (drop(cx - 86, cy - 46, 7), SWEAT),
    ]


def render(layers):
    rows = []
    for j in range(SIZE):
        row = bytearray()
        y = j + 0.5
        for i in range(SIZE):
            x = i + 0.5
            r = g = b = a = 0.0
            for shape, colour in layers:
                coverage = max(0.0, min(1.0, 0.5 - shape(x, y)))
                if coverage <= 0.0:
                    continue
                # Source over, straight alpha.
                out = coverage + a * (1 - coverage)
                r = (colour[0] * coverage + r * a * (1 - coverage)) / out
                g = (colour[1] * coverage + g * a * (1 - coverage)) / out
                b = (colour[2] * coverage + b * a * (1 - coverage)) / out
                a = out
            row += bytes((round(r), round(g), round(b), round(a * 255)))
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Sprites")
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "defaultNomal.png"), render(normal_face()))
    write_png(os.path.join(folder, "defaultDamage.png"), render(damage_face()))


if __name__ == "__main__":
    main()
