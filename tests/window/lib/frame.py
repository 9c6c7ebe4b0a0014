#!/usr/bin/env python3
"""Compares a screenshot of the window (xwd) with a screen of tessera-replay (8-bit indexed PNG),
pixel for pixel: the screen at the window's scale, centred on black. Given the X cursor
(xwindow.py cursor), the window is seen with it over the picture, as the user sees it, and the
screen is the replay's with the mouse cursor drawn in it; without, the replay's --no-cursor screen.

usage: frame.py WINDOW.xwd SCREEN.png [CURSOR.txt]
Prints what differs and exits 1 when anything does.
"""
import struct
import sys
import zlib

W, H = 640, 480
VGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG"
    at, idat, head = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour_type = head[:4]
    assert (width, height, depth, colour_type) == (W, H, 8, 3), "not a 640x480 8-bit indexed screen"
    raw = zlib.decompress(idat)
    rows, prev = [], bytearray(W)
    for y in range(H):
        f, line = raw[y * (W + 1)], bytearray(raw[y * (W + 1) + 1:(y + 1) * (W + 1)])
        for x in range(W):
            a = line[x - 1] if x else 0
            b = prev[x]
            c = prev[x - 1] if x else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows


def read_xwd(path):
    data = open(path, "rb").read()
    h = struct.unpack(">25I", data[:100])
    size, width, height, order, bpp, stride, ncolours = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
    assert bpp == 32, "a 32-bit display is expected"
    masks = h[14:17]
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    start = size + 12 * ncolours
    fmt = ("<" if order == 0 else ">") + "%dI" % width
    rows = []
    for y in range(height):
        row = struct.unpack_from(fmt, data, start + y * stride)
        rows.append([((p & masks[0]) >> shifts[0]) << 16 | ((p & masks[1]) >> shifts[1]) << 8 |
                     ((p & masks[2]) >> shifts[2]) for p in row])
    return width, height, rows


def put_cursor(shot, ww, wh, path):
    """The cursor's opaque pixels over the window's; it has no others (black, white, clear). Only
    over the picture: the X cursor reaches over the letter-box bars, where the driver's is cut at
    the screen's edge."""
    scale = max(1, min(ww // W, wh // H))
    ox, oy = (ww - W * scale) // 2, (wh - H * scale) // 2
    head, pixels = open(path).read().split("\n")[:2]
    cx, cy, cw, ch = map(int, head.split())
    argb = [int(p, 16) for p in pixels.split()]
    for dy in range(ch):
        for dx in range(cw):
            p = argb[dy * cw + dx]
            if p >> 24 == 0:
                continue
            assert p >> 24 == 0xFF, "a cursor pixel neither clear nor opaque: %08x" % p
            if ox <= cx + dx < ox + W * scale and oy <= cy + dy < oy + H * scale:
                shot[cy + dy][cx + dx] = p & 0xFFFFFF


def main():
    window, screen = sys.argv[1], sys.argv[2]
    ww, wh, shot = read_xwd(window)
    if len(sys.argv) > 3:
        put_cursor(shot, ww, wh, sys.argv[3])
    frame = read_png(screen)
    scale = max(1, min(ww // W, wh // H))
    ox, oy = (ww - W * scale) // 2, (wh - H * scale) // 2
    want = [[VGA[frame[y][x] & 15] for x in range(W)] for y in range(H)]
    wrong, first = 0, []
    box = [W, H, -1, -1]
    for wy in range(wh):
        sy = (wy - oy) // scale if wy >= oy else -1
        for wx in range(ww):
            sx = (wx - ox) // scale if wx >= ox else -1
            expected = want[sy][sx] if 0 <= sx < W and 0 <= sy < H else 0
            if shot[wy][wx] != expected:
                wrong += 1
                if len(first) < 5:
                    first.append("window (%d, %d) shows %06x, screen (%d, %d) is %06x" %
                                 (wx, wy, shot[wy][wx], sx, sy, expected))
                box = [min(box[0], sx), min(box[1], sy), max(box[2], sx), max(box[3], sy)]
    if wrong:
        print("%d window pixels differ from the screen at scale %d, in screen (%d, %d)-(%d, %d):" %
              (wrong, scale, *box))
        print("\n".join(first))
        sys.exit(1)
    print("window %dx%d shows the screen at scale %d pixel for pixel" % (ww, wh, scale))


if __name__ == "__main__":
    main()
