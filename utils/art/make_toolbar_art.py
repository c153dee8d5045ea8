#!/usr/bin/python3
"""Writes the toolbar strips of the utilities program into ../resources/toolbar/:
btn.png (four 48 x 49 button faces: normal, hot, pressed, disabled) and
pnl.png (the panel background), each also at twice the size (@2x) for HiDPI
screens. The faces are drawn here pixel by pixel, so the artwork is ours and
both sizes are made from one description. Run it again after a change."""
import os
import struct
import zlib


def png(width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


# Per state: top and bottom of the gradient, the border, the inner light line.
FACES = [
    ((250, 250, 252), (222, 224, 230), (150, 154, 165), (255, 255, 255)),  # normal
    ((240, 247, 255), (204, 224, 248), (76, 132, 204), (255, 255, 255)),   # hot
    ((190, 206, 228), (224, 234, 246), (60, 110, 180), (176, 192, 214)),   # pressed
    ((236, 236, 236), (236, 236, 236), (190, 190, 190), (246, 246, 246)),  # disabled
]


def face(state, w, h, s):
    top, bottom, border, light = FACES[state]

    def pixel(x, y):
        # Rounded corners of 2 (x scale): the corner pixels are transparent.
        cx = min(x, w - 1 - x)
        cy = min(y, h - 1 - y)
        if cx + cy < 1 * s:
            return (0, 0, 0, 0)
        if cx < s or cy < s:
            return border + (255,)
        if cx < 2 * s or cy < 2 * s:
            return light + (255,)
        return mix(top, bottom, y / (h - 1)) + (255,)

    return pixel


def strip(cells, w, h, s):
    faces = [face(c, w, h, s) for c in range(cells)]
    return lambda x, y: faces[x // w](x % w, y)


def panel(w, h, s):
    def pixel(x, y):
        if y >= h - s:
            return (170, 172, 180, 255)
        return mix((246, 246, 248), (226, 227, 232), y / (h - 1)) + (255,)

    return pixel


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "toolbar")
    os.makedirs(out, exist_ok=True)
    for s, suffix in ((1, ""), (2, "@2x")):
        w, h = 48 * s, 49 * s
        with open(os.path.join(out, "btn" + suffix + ".png"), "wb") as f:
            f.write(png(4 * w, h, strip(4, w, h, s)))
        with open(os.path.join(out, "pnl" + suffix + ".png"), "wb") as f:
            f.write(png(w, h, panel(w, h, s)))


if __name__ == "__main__":
    main()
