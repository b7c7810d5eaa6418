#!/usr/bin/env python3
"""Reads a screen dump of xwd (ZPixmap, 24 or 32 bits per pixel) and prints
the share of white pixels in a box given as fractions of the screen:
xwd-check.py FILE LEFT TOP RIGHT BOTTOM [OUT.png]. With OUT.png the dump is
also written as a PNG. xwd-check.py FILE --dark X Y WIDTH HEIGHT prints the
share of dark pixels (text) in a box given in pixels."""
import struct
import sys
import zlib


def read_xwd(name):
    with open(name, "rb") as f:
        data = f.read()
    header = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format = header[0], header[1], header[2]
    width, height = header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    ncolors = header[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise SystemExit("unsupported xwd dump")
    start = header_size + 12 * ncolors
    step = bits_per_pixel // 8

    def pixel(x, y):
        at = start + y * bytes_per_line + x * step
        b = data[at:at + step]
        if byte_order == 0:  # LSBFirst: B G R
            return b[2], b[1], b[0]
        return (b[1], b[2], b[3]) if step == 4 else (b[0], b[1], b[2])

    return width, height, pixel


def write_png(name, width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(name, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def dark_share(name, x0, y0, w, h):
    width, height, pixel = read_xwd(name)
    dark = total = 0
    for y in range(max(0, y0), min(height, y0 + h)):
        for x in range(max(0, x0), min(width, x0 + w)):
            total += 1
            dark += sum(pixel(x, y)) < 3 * 128
    print("%.4f" % (dark / max(total, 1)))


def main():
    name = sys.argv[1]
    if len(sys.argv) == 7 and sys.argv[2] == "--dark":
        dark_share(name, *(int(v) for v in sys.argv[3:7]))
        return
    left, top, right, bottom = (float(v) for v in sys.argv[2:6])
    width, height, pixel = read_xwd(name)
    white = total = 0
    for y in range(int(top * height), int(bottom * height), 4):
        for x in range(int(left * width), int(right * width), 4):
            total += 1
            white += pixel(x, y) == (255, 255, 255)
    print("%.3f" % (white / max(total, 1)))
    if len(sys.argv) > 6:
        write_png(sys.argv[6], width, height, pixel)


main()
