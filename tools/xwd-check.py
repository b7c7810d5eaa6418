#!/usr/bin/env python3
"""Reads a screen dump of xwd (ZPixmap, 24 or 32 bits per pixel) and prints
the share of white pixels in a box given as fractions of the screen:
xwd-check.py FILE LEFT TOP RIGHT BOTTOM [OUT.png]. With OUT.png the dump is
also written as a PNG. xwd-check.py FILE --dark X Y WIDTH HEIGHT prints the
share of dark pixels (text) in a box given in pixels. xwd-check.py FILE
--compare PNG X Y WIDTH HEIGHT PX PY prints how many pixels of the screen box
differ from the PNG's box of the same size at (PX, PY). xwd-check.py FILE
--dark-box X Y WIDTH HEIGHT prints the smallest box holding the dark pixels
of the box given (LEFT TOP RIGHT BOTTOM, inclusive), or "none".
xwd-check.py FILE --runs X Y WIDTH HEIGHT SHARE GAP prints, one "FIRST LAST"
a line, the runs of columns of the box whose share of dark pixels is above
SHARE (0: any ink; 0.6: inverted), runs less than GAP columns apart joined:
the words of a line of text, or the selection shown over it.
xwd-check.py FILE --words X Y WIDTH HEIGHT COUNT prints the COUNT words of a
line of text in the box, "FIRST LAST" each: its ink cut at the widest gaps.
xwd-check.py FILE --painted X Y WIDTH HEIGHT prints the commonest colour of
a box in pixels as R,G,B, its share and the share of dark pixels: a painted
menu or dialog has a light background and dark text, a window nobody
painted is one colour.
xwd-check.py FILE --sharpness X Y WIDTH HEIGHT prints how sharp the box's
edges are, 0 to 1: of the neighbour pixels that differ, the share at the
rarer parity of the boundary between them. A picture scaled up two times
(two-by-two pixel blocks) has edges only at one parity and gives about 0.
xwd-check.py FILE --changed OTHER prints the smallest box holding the
pixels where two dumps of one screen differ (LEFT TOP RIGHT BOTTOM,
inclusive), or "none"; --changed OTHER ROW only of the rows above ROW.
xwd-check.py FILE --lines X Y WIDTH HEIGHT prints, one "TOP BOTTOM" a line,
the bands of rows of the box that hold ink, separated by rows without any:
the lines of a text, whatever their font and spacing.
xwd-check.py FILE --red X Y WIDTH HEIGHT prints, one "FIRST LAST" a line,
the runs of columns of the box holding red pixels (spelling marks), runs
less than 4 columns apart joined.
xwd-check.py FILE --colour X Y WIDTH HEIGHT prints the share of coloured
pixels of the box (channels more than 60 apart): glyphs, not grey faces.
xwd-check.py FILE --white-run X Y WIDTH prints the longest run of white
pixels in row Y from X on, as "FIRST LENGTH": a page's width on the screen."""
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


def read_png(name):
    """8-bit RGB or RGBA, not interlaced: what the program's renderer writes."""
    with open(name, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG file")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit("unsupported PNG file")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = prev[i]
            c = prev[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, lambda x, y: tuple(rows[y][x * step:x * step + 3])


def compare(name, png, x0, y0, w, h, px, py):
    _, _, screen = read_xwd(name)
    _, _, page = read_png(png)
    differing = 0
    for y in range(h):
        for x in range(w):
            differing += screen(x0 + x, y0 + y) != page(px + x, py + y)
    print(differing)


def dark_share(name, x0, y0, w, h):
    width, height, pixel = read_xwd(name)
    dark = total = 0
    for y in range(max(0, y0), min(height, y0 + h)):
        for x in range(max(0, x0), min(width, x0 + w)):
            total += 1
            dark += sum(pixel(x, y)) < 3 * 128
    print("%.4f" % (dark / max(total, 1)))


def dark_box(name, x0, y0, w, h):
    width, height, pixel = read_xwd(name)
    xs, ys = [], []
    for y in range(max(0, y0), min(height, y0 + h)):
        for x in range(max(0, x0), min(width, x0 + w)):
            if sum(pixel(x, y)) < 3 * 128:
                xs.append(x)
                ys.append(y)
    print("%d %d %d %d" % (min(xs), min(ys), max(xs), max(ys)) if xs else "none")


def runs(name, x0, y0, w, h, share, gap):
    width, height, pixel = read_xwd(name)
    rows = range(max(0, y0), min(height, y0 + h))
    found = []
    for x in range(max(0, x0), min(width, x0 + w)):
        dark = sum(sum(pixel(x, y)) < 3 * 128 for y in rows)
        if dark > share * max(len(rows), 1):
            if found and x - found[-1][1] <= gap:
                found[-1][1] = x
            else:
                found.append([x, x])
    for first, last in found:
        print(first, last)


def words(name, x0, y0, w, h, count):
    width, height, pixel = read_xwd(name)
    rows = range(max(0, y0), min(height, y0 + h))
    ink = [x for x in range(max(0, x0), min(width, x0 + w)) if any(sum(pixel(x, y)) < 3 * 128 for y in rows)]
    if not ink:
        return
    gaps = sorted(((ink[i + 1] - ink[i], i) for i in range(len(ink) - 1)), reverse=True)
    cuts = sorted(i for _, i in gaps[:count - 1])
    first = 0
    for i in cuts + [len(ink) - 1]:
        print(ink[first], ink[i])
        first = i + 1


def lines(name, x0, y0, w, h):
    width, height, pixel = read_xwd(name)
    columns = range(max(0, x0), min(width, x0 + w))
    bands = []
    for y in range(max(0, y0), min(height, y0 + h)):
        if any(sum(pixel(x, y)) < 3 * 128 for x in columns):
            # A row or two of faint antialiasing inside a glyph is no gap between lines.
            if bands and y - bands[-1][1] <= 3:
                bands[-1][1] = y
            else:
                bands.append([y, y])
    for band in bands:
        print(*band)


def painted(name, x0, y0, w, h):
    width, height, pixel = read_xwd(name)
    counts = {}
    dark = total = 0
    for y in range(max(0, y0), min(height, y0 + h)):
        for x in range(max(0, x0), min(width, x0 + w)):
            colour = pixel(x, y)
            counts[colour] = counts.get(colour, 0) + 1
            dark += sum(colour) < 3 * 128
            total += 1
    if not total:
        raise SystemExit("the box lies outside the screen")
    common = max(counts, key=counts.get)
    print("%d,%d,%d %.4f %.4f" % (common + (counts[common] / total, dark / total)))


def sharpness(name, x0, y0, w, h):
    width, height, pixel = read_xwd(name)
    edges = [0, 0]  # boundaries after even and after odd screen columns and rows
    xs = range(max(0, x0), min(width, x0 + w) - 1)
    for y in range(max(0, y0), min(height, y0 + h) - 1):
        for x in xs:
            here = pixel(x, y)
            if here != pixel(x + 1, y):
                edges[x % 2] += 1
            if here != pixel(x, y + 1):
                edges[y % 2] += 1
    total = edges[0] + edges[1]
    if total < 100:
        raise SystemExit("the box holds almost no edges")
    print("%.4f" % (min(edges) / total))


def red_runs(name, x0, y0, w, h):
    width, height, pixel = read_xwd(name)
    columns = []
    for x in range(max(0, x0), min(width, x0 + w)):
        for y in range(max(0, y0), min(height, y0 + h)):
            r, g, b = pixel(x, y)
            if r > 160 and g < 90 and b < 90:
                columns.append(x)
                break
    found = []
    for x in columns:
        if found and x - found[-1][1] < 4:
            found[-1][1] = x
        else:
            found.append([x, x])
    for first, last in found:
        print(first, last)


def changed(name, other, below=None):
    """Compares the raw rows: a whole screen in well under a second."""
    dumps = []
    for each in (name, other):
        with open(each, "rb") as f:
            data = f.read()
        header = struct.unpack(">25I", data[:100])
        width, height, bits, bytes_per_line = header[4], header[5], header[11], header[12]
        start = header[0] + 12 * header[19]
        dumps.append((width, height, bits // 8, bytes_per_line, start, data))
    if [d[:4] for d in dumps] != [dumps[0][:4]] * 2:
        raise SystemExit("the dumps are not of one screen")
    width, height, step, line, _, _ = dumps[0]
    (_, _, _, _, a0, a), (_, _, _, _, b0, b) = dumps
    height = min(height, below) if below is not None else height
    rows = [y for y in range(height) if a[a0 + y * line:a0 + (y + 1) * line] != b[b0 + y * line:b0 + (y + 1) * line]]
    if not rows:
        print("none")
        return
    left, right = width, -1
    for y in rows:
        ra, rb = a[a0 + y * line:a0 + y * line + width * step], b[b0 + y * line:b0 + y * line + width * step]
        x = 0
        while x < width and ra[x * step:(x + 1) * step] == rb[x * step:(x + 1) * step]:
            x += 1
        left = min(left, x)
        x = width - 1
        while x >= 0 and ra[x * step:(x + 1) * step] == rb[x * step:(x + 1) * step]:
            x -= 1
        right = max(right, x)
    print(left, rows[0], right, rows[-1])


def colour_share(name, x0, y0, w, h):
    _, _, pixel = read_xwd(name)
    coloured = sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if max(pixel(x, y)) - min(pixel(x, y)) > 60)
    print("%.3f" % (coloured / max(w * h, 1)))


def white_run(name, x0, y, w):
    _, _, pixel = read_xwd(name)
    best, best_start, start = 0, x0, None
    for x in range(x0, x0 + w + 1):
        white = x < x0 + w and pixel(x, y) == (255, 255, 255)
        if white and start is None:
            start = x
        elif not white and start is not None:
            if x - start > best:
                best, best_start = x - start, start
            start = None
    print(best_start, best)


def main():
    name = sys.argv[1]
    if len(sys.argv) == 7 and sys.argv[2] == "--colour":
        colour_share(name, *(int(v) for v in sys.argv[3:7]))
        return
    if len(sys.argv) == 6 and sys.argv[2] == "--white-run":
        white_run(name, *(int(v) for v in sys.argv[3:6]))
        return
    if len(sys.argv) in (4, 5) and sys.argv[2] == "--changed":
        changed(name, sys.argv[3], int(sys.argv[4]) if len(sys.argv) == 5 else None)
        return
    if len(sys.argv) == 10 and sys.argv[2] == "--compare":
        compare(name, sys.argv[3], *(int(v) for v in sys.argv[4:10]))
        return
    if len(sys.argv) == 7 and sys.argv[2] == "--dark":
        dark_share(name, *(int(v) for v in sys.argv[3:7]))
        return
    if len(sys.argv) == 7 and sys.argv[2] == "--lines":
        lines(name, *(int(v) for v in sys.argv[3:7]))
        return
    if len(sys.argv) == 7 and sys.argv[2] == "--painted":
        painted(name, *(int(v) for v in sys.argv[3:7]))
        return
    if len(sys.argv) == 9 and sys.argv[2] == "--runs":
        runs(name, *(int(v) for v in sys.argv[3:7]), float(sys.argv[7]), int(sys.argv[8]))
        return
    if len(sys.argv) == 8 and sys.argv[2] == "--words":
        words(name, *(int(v) for v in sys.argv[3:8]))
        return
    if len(sys.argv) == 7 and sys.argv[2] == "--sharpness":
        sharpness(name, *(int(v) for v in sys.argv[3:7]))
        return
    if len(sys.argv) == 7 and sys.argv[2] == "--red":
        red_runs(name, *(int(v) for v in sys.argv[3:7]))
        return
    if len(sys.argv) == 7 and sys.argv[2] == "--dark-box":
        dark_box(name, *(int(v) for v in sys.argv[3:7]))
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
