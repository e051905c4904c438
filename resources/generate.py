#!/usr/bin/env python3
"""Draws Tarnvel's pictures.

Every picture is kept below as a grid of characters, one character per
pixel, with a palette that maps each character to a colour.  Running this
script writes the image files next to it:

    hearts.bmp, diamonds.bmp, clubs.bmp, spades.bmp
        20 x 22, 24-bit BMP: the suit symbols at the head of the rows.
        The bottom-left pixel is white; the window treats that colour
        as transparent.
    keycaps.bmp
        32 x 32, 16-colour BMP: the title-bar icon.
    book.png
        54 x 54, 256-colour PNG with a transparent background: the
        program's icon.

Only the Python standard library is used:  python3 resources/generate.py
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------
# Suit symbols, 20 x 22, on white.

SUIT_PALETTE = {
    ".": (255, 255, 255),  # background (transparent on screen)
    "R": (255, 0, 0),      # red suits
    "M": (255, 0, 255),    # touches on the heart's outline
    "#": (0, 0, 0),        # black suits
}

HEARTS = """
    ....................
    ...MRRR......RRRM...
    ..MRRRRR....RRRRRM..
    .MRRRRRRR..RRRRRRRM.
    .RRRRRRRR..RRRRRRRR.
    .RRRRRRRRRRRRRRRRRR.
    .RRRRRRRRRRRRRRRRRR.
    .RRRRRRRRRRRRRRRRRR.
    .RRRRRRRRRRRRRRRRRR.
    ..RRRRRRRRRRRRRRRR..
    ..RRRRRRRRRRRRRRRR..
    ...RRRRRRRRRRRRRR...
    ...RRRRRRRRRRRRRR...
    ....RRRRRRRRRRRR....
    .....RRRRRRRRRR.....
    .....RRRRRRRRRR.....
    ......RRRRRRRR......
    .......RRRRRR.......
    .......RRRRRR.......
    ........RRRR........
    .........RR.........
    ....................
"""

DIAMONDS = """
    ....................
    .........RR.........
    ........RRRR........
    .......RRRRRR.......
    .......RRRRRR.......
    ......RRRRRRRR......
    .....RRRRRRRRRR.....
    ....RRRRRRRRRRRR....
    ....RRRRRRRRRRRR....
    ...RRRRRRRRRRRRRR...
    ..RRRRRRRRRRRRRRRR..
    ..RRRRRRRRRRRRRRRR..
    ...RRRRRRRRRRRRRR...
    ....RRRRRRRRRRRR....
    ....RRRRRRRRRRRR....
    .....RRRRRRRRRR.....
    ......RRRRRRRR......
    .......RRRRRR.......
    .......RRRRRR.......
    ........RRRR........
    .........RR.........
    ....................
"""

CLUBS = """
    ....................
    ........####........
    .......######.......
    ......########......
    ......########......
    ......########......
    ......########......
    .......######.......
    ...####.####.####...
    ..################..
    .##################.
    .##################.
    .##################.
    .##################.
    ..######.##.######..
    ...####..##..####...
    .........##.........
    .........##.........
    ........####........
    .......######.......
    .....##########.....
    ....................
"""

SPADES = """
    ....................
    .........##.........
    ........####........
    .......######.......
    ......########......
    .....##########.....
    ....############....
    ...##############...
    ..################..
    .##################.
    .##################.
    .##################.
    .##################.
    .##################.
    ..######.##.######..
    ...####..##..####...
    .........##.........
    .........##.........
    ........####........
    .......######.......
    .....##########.....
    ....................
"""

# ---------------------------------------------------------------------------
# Title-bar icon: grey calculator keys seen close up, 32 x 32, 16 colours.

# The sixteen standard VGA colours, in the order Windows uses them.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

KEYCAPS_PALETTE = {
    "K": 0,   # black: gaps between the keys, legends
    "k": 8,   # dark grey: lower and right key edges
    "s": 7,   # light grey: key tops
    "W": 15,  # white: upper and left key edges
}

KEYCAPS = """
    KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK
    KWWWWWWWWWWWWWkKKWWWWWWWWWWWWWkK
    KWsssssssssssskKKWsssssssssssskK
    KWsssssssssssskKKWsssssssssssskK
    KWsssKKKKKKssskKKWssssKKKKsssskK
    KWsssKKKKKKssskKKWsssKKssKKssskK
    KWsssssssKKssskKKWsssKKssKKssskK
    KWssssssKKsssskKKWssssKKKKsssskK
    KWsssssKKssssskKKWsssKKssKKssskK
    KWsssssKKssssskKKWsssKKssKKssskK
    KWsssssKKssssskKKWsssKKssKKssskK
    KWsssssKKssssskKKWssssKKKKsssskK
    KWsssssssssssskKKWsssssssssssskK
    KWsssssssssssskKKWsssssssssssskK
    KkkkkkkkkkkkkkkKKkkkkkkkkkkkkkkK
    KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK
    KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK
    KWWWWWWWWWWWWWkKKWWWWWWWWWWWWWkK
    KWsssssssssssskKKWsssssssssssskK
    KWsssssssssssskKKWsssssssssssskK
    KWsssssssKKssskKKWsssssssssssskK
    KWssssssKKKssskKKWsssKKssKKssskK
    KWsssssKKKKssskKKWssssKKKKsssskK
    KWssssKKsKKssskKKWsssssKKssssskK
    KWsssKKKKKKssskKKWsssssKKssssskK
    KWsssssssKKssskKKWssssKKKKsssskK
    KWsssssssKKssskKKWsssKKssKKssskK
    KWsssssssKKssskKKWsssssssssssskK
    KWsssssssssssskKKWsssssssssssskK
    KWsssssssssssskKKWsssssssssssskK
    KkkkkkkkkkkkkkkKKkkkkkkkkkkkkkkK
    KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK
"""

# ---------------------------------------------------------------------------
# Program icon: a thick closed book lying flat, 54 x 54, 256 colours.
# Palette index 0 is transparent.

BOOK_PALETTE = [
    (".", (0, 0, 0)),         # 0: transparent
    ("K", (0, 0, 0)),         # black cover and outline
    ("D", (64, 64, 64)),      # rim of the cover
    ("G", (128, 128, 128)),   # page lines on the shaded side
    ("L", (200, 200, 200)),   # page lines; shaded side of the pages
    ("W", (255, 255, 255)),   # page edges
    ("Y", (255, 255, 0)),     # band on the cover, lower cover
    ("O", (176, 144, 0)),     # shaded side of the lower cover
]

BOOK = """
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ..............KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK...
    .............KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK..
    ............KYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYKK..
    ...........KYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYKDK..
    ..........KYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYKDLK..
    .........KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKDLLK..
    ........KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKDLLLK..
    .......KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKDLLLGK..
    ......KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKDLLLGLK..
    .....KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKDLLLGLLK..
    ....KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKDLLLGLLLK..
    ...KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKDLLLGLLLGK..
    ..KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKDLLLGLLLGLK..
    ..KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKDLLLGLLLGLLK..
    ..KDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDLLLGLLLGLLYYK.
    ..KWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWLLGLLLGLLYYOK.
    ..KWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWLGLLLGLLYYOOK.
    ..KLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLGLLLGLLYYOOOK.
    ..KWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWLLLGLLYYOOOK..
    ..KWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWLLGLLYYOOOK...
    ..KLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLGLLYYOOOK....
    ..KWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWGLLYYOOOK.....
    ..KWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWLLYYOOOK......
    ..KLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLYYOOOK.......
    ..KWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYOOOK........
    ..KYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYOOOK.........
    ..KYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYOOK..........
    ..KYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYOK...........
    ..KYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYK............
    ...KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.............
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
    ......................................................
"""

# ---------------------------------------------------------------------------


def grid(text, width, height, name):
    rows = [line.strip() for line in text.strip("\n").splitlines()]
    if len(rows) != height or any(len(r) != width for r in rows):
        raise ValueError("%s: grid is not %d x %d" % (name, width, height))
    return rows


def check_mirrored(rows, name):
    for r in rows:
        if r != r[::-1]:
            raise ValueError("%s: not left-right symmetric: %s" % (name, r))


def bmp_bytes(width, height, bits, pixel_rows, palette=()):
    """An uncompressed BMP with a BITMAPINFOHEADER.

    pixel_rows are the packed pixels of each row, top row first; they are
    stored bottom-up and padded to a multiple of four bytes.
    """
    stride = (width * bits + 31) // 32 * 4
    body = b"".join(r.ljust(stride, b"\0") for r in reversed(pixel_rows))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(pal)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0,
                       len(body), 3780, 3780, len(palette), 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    return head + info + pal + body


def suit_bmp(rows):
    packed = []
    for row in rows:
        pixels = (SUIT_PALETTE[c] for c in row)
        packed.append(b"".join(bytes((b, g, r)) for (r, g, b) in pixels))
    return bmp_bytes(20, 22, 24, packed)


def keycaps_bmp(rows):
    packed = []
    for r in rows:
        idx = [KEYCAPS_PALETTE[c] for c in r]
        packed.append(bytes((idx[i] << 4) | idx[i + 1]
                            for i in range(0, len(idx), 2)))
    return bmp_bytes(32, 32, 4, packed, VGA16)


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def book_png(rows):
    index = {c: i for i, (c, _) in enumerate(BOOK_PALETTE)}
    colours = [rgb for _, rgb in BOOK_PALETTE]
    colours += [(0, 0, 0)] * (256 - len(colours))
    raw = b"".join(b"\0" + bytes(index[c] for c in r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 54, 54, 8, 3, 0, 0, 0))
            + png_chunk(b"PLTE", b"".join(bytes(c) for c in colours))
            + png_chunk(b"tRNS", b"\0")
            + png_chunk(b"IDAT", zlib.compress(raw, 9))
            + png_chunk(b"IEND", b""))


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
    print("wrote", name)


def main():
    for name, text in (("hearts", HEARTS), ("diamonds", DIAMONDS),
                       ("clubs", CLUBS), ("spades", SPADES)):
        rows = grid(text, 20, 22, name)
        check_mirrored(rows, name)
        if rows[-1][0] != ".":
            raise ValueError("%s: bottom-left pixel must be white" % name)
        write(name + ".bmp", suit_bmp(rows))
    write("keycaps.bmp", keycaps_bmp(grid(KEYCAPS, 32, 32, "keycaps")))
    write("book.png", book_png(grid(BOOK, 54, 54, "book")))


if __name__ == "__main__":
    main()
