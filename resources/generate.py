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
    hearts@2x.bmp, diamonds@2x.bmp, clubs@2x.bmp, spades@2x.bmp,
    keycaps@2x.bmp, book@2x.png
        The same pictures at twice the size, for screens of twice the
        density.  They are drawn from the grids with the Scale2x rule,
        which rounds the steps of slanted edges off where plain pixel
        doubling would leave 2 x 2 blocks.
    icons/hicolor/NxN/apps/tarnvel.png  (N = 16, 32, 48, 64, 128, 256)
        The program's icon for the desktop's icon theme: the book drawn
        at eight times its size with Scale2x, then averaged down to N x N
        (32-bit PNG with an alpha channel).
    book.ico, keycaps.ico
        The program's icon and the title-bar icon for Windows, each at
        16, 20, 24, 32, 40, 48, 64 and 256 pixels (32-bit with alpha; the
        256 as PNG).  The book is drawn as for the icon theme; the keycaps
        are the grid itself at 32, Scale2x at 64 and 256, and averaged
        down from the 256 picture at the other sizes.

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
    return bmp_bytes(len(rows[0]), len(rows), 24, packed)


def keycaps_bmp(rows):
    packed = []
    for r in rows:
        idx = [KEYCAPS_PALETTE[c] for c in r]
        packed.append(bytes((idx[i] << 4) | idx[i + 1]
                            for i in range(0, len(idx), 2)))
    return bmp_bytes(len(rows[0]), len(rows), 4, packed, VGA16)


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def book_png(rows):
    index = {c: i for i, (c, _) in enumerate(BOOK_PALETTE)}
    colours = [rgb for _, rgb in BOOK_PALETTE]
    colours += [(0, 0, 0)] * (256 - len(colours))
    raw = b"".join(b"\0" + bytes(index[c] for c in r) for r in rows)
    size = len(rows)
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0))
            + png_chunk(b"PLTE", b"".join(bytes(c) for c in colours))
            + png_chunk(b"tRNS", b"\0")
            + png_chunk(b"IDAT", zlib.compress(raw, 9))
            + png_chunk(b"IEND", b""))


def scale2x(rows):
    """Scale2x: every pixel becomes four; a corner takes the colour of the
    two neighbours that meet there when they agree and the other two do not.
    Edges repeat the outermost pixels."""
    height, width = len(rows), len(rows[0])

    def at(x, y):
        return rows[min(max(y, 0), height - 1)][min(max(x, 0), width - 1)]

    out = []
    for y in range(height):
        top, bottom = [], []
        for x in range(width):
            p = at(x, y)
            a, b, c, d = at(x, y - 1), at(x + 1, y), at(x - 1, y), at(x, y + 1)
            top += [a if c == a and c != d and a != b else p,
                    b if a == b and a != c and b != d else p]
            bottom += [c if d == c and d != b and c != a else p,
                       d if b == d and b != a and d != c else p]
        out += [top, bottom]
    return ["".join(r) for r in out]


def png_rgba(width, height, pixels):
    """A 32-bit PNG; pixels are (r, g, b, a) tuples, top row first."""
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in pixels[y * width:(y + 1) * width])
                   for y in range(height))
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(raw, 9))
            + png_chunk(b"IEND", b""))


def box_weights(source, target):
    """For each target pixel, the source pixels it covers and how much of
    each (the shares add up to one)."""
    scale = source / target
    weights = []
    for t in range(target):
        left, right = t * scale, (t + 1) * scale
        row = []
        for s in range(int(left), min(source, int(right) + 1)):
            share = min(right, s + 1) - max(left, s)
            if share > 1e-9:
                row.append((s, share / scale))
        weights.append(row)
    return weights


def averaged_down(rows, colour_of, size):
    """A square picture averaged down to size x size, colour weighted by
    coverage, so a transparent background does not darken the edges.
    colour_of maps a grid character to (r, g, b), or None where the pixel
    is transparent.  Gives (r, g, b, a) tuples, top row first."""
    source = len(rows)
    # Premultiplied (r, g, b, alpha) per source pixel.
    premul = [[(0.0, 0.0, 0.0, 0.0) if colour_of(c) is None else
               tuple(float(v) for v in colour_of(c)) + (1.0,) for c in r] for r in rows]
    weights = box_weights(source, size)
    across = [[tuple(sum(premul[y][s][k] * w for s, w in weights[x]) for k in range(4))
               for x in range(size)] for y in range(source)]
    pixels = []
    for y in range(size):
        for x in range(size):
            r, g, b, a = (sum(across[s][x][k] * w for s, w in weights[y]) for k in range(4))
            if a < 1e-6:
                pixels.append((0, 0, 0, 0))
            else:
                pixels.append(tuple(min(255, round(v / a)) for v in (r, g, b))
                              + (min(255, round(a * 255)),))
    return pixels


def book_colour(c):
    return None if c == "." else dict(BOOK_PALETTE)[c]


def keycaps_colour(c):
    return VGA16[KEYCAPS_PALETTE[c]]


def book_icon(rows, size):
    """The book averaged down to size x size as a 32-bit PNG."""
    return png_rgba(size, size, averaged_down(rows, book_colour, size))


def ico_bmp(size, pixels):
    """One image of an ICO as a 32-bit DIB: a BITMAPINFOHEADER of twice the
    height, the BGRA pixels bottom-up, then the 1-bit AND mask (set where
    the pixel is fully transparent, for systems that ignore alpha)."""
    rows = [pixels[y * size:(y + 1) * size] for y in range(size)]
    colour = b"".join(b"".join(bytes((b, g, r, a)) for (r, g, b, a) in row)
                      for row in reversed(rows))
    stride = (size + 31) // 32 * 4
    mask = b""
    for row in reversed(rows):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (stride * 8 - 1 - x)
        mask += bits.to_bytes(stride, "big")
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                       len(colour) + len(mask), 0, 0, 0, 0)
    return info + colour + mask


def ico(images):
    """An ICO file from (size, pixels) pairs: 32-bit DIBs, the 256 x 256
    image as a PNG (as Windows' own icons store it, to keep the file small)."""
    header = struct.pack("<HHH", 0, 1, len(images))
    entries, data = b"", b""
    offset = len(header) + 16 * len(images)
    for size, pixels in images:
        blob = png_rgba(size, size, pixels) if size >= 256 else ico_bmp(size, pixels)
        # A width or height of 0 stands for 256.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                               len(blob), offset + len(data))
        data += blob
    return header + entries + data


def rgba(rows, colour_of):
    """A grid's pixels as (r, g, b, a) tuples, every pixel opaque."""
    return [tuple(colour_of(c)) + (255,) for r in rows for c in r]


def keycaps_icon_image(keycaps, size):
    """The keycaps at size x size: the grid itself at 32, Scale2x at 64 and
    256 (whole doublings keep every key edge sharp), averaged down from the
    256 picture at the sizes in between."""
    doubled = {32: keycaps, 64: scale2x(keycaps),
               256: scale2x(scale2x(scale2x(keycaps)))}
    if size in doubled:
        return rgba(doubled[size], keycaps_colour)
    return averaged_down(doubled[256], keycaps_colour, size)


ICON_SIZES = (16, 32, 48, 64, 128, 256)
# Windows asks an icon file for these: small and large icons at 96, 120,
# 144 and 192 dpi, the taskbar's and Explorer's views.
ICO_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def write(name, data):
    os.makedirs(os.path.dirname(os.path.join(HERE, name)), exist_ok=True)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
    print("wrote", name)


def main():
    for name, text in (("hearts", HEARTS), ("diamonds", DIAMONDS),
                       ("clubs", CLUBS), ("spades", SPADES)):
        rows = grid(text, 20, 22, name)
        for suffix, picture in (("", rows), ("@2x", scale2x(rows))):
            check_mirrored(picture, name + suffix)
            if picture[-1][0] != ".":
                raise ValueError("%s: bottom-left pixel must be white" % (name + suffix))
            write(name + suffix + ".bmp", suit_bmp(picture))
    keycaps = grid(KEYCAPS, 32, 32, "keycaps")
    write("keycaps.bmp", keycaps_bmp(keycaps))
    write("keycaps@2x.bmp", keycaps_bmp(scale2x(keycaps)))
    book = grid(BOOK, 54, 54, "book")
    write("book.png", book_png(book))
    write("book@2x.png", book_png(scale2x(book)))
    book8x = scale2x(scale2x(scale2x(book)))
    for size in ICON_SIZES:
        write("icons/hicolor/%dx%d/apps/tarnvel.png" % (size, size), book_icon(book8x, size))
    write("book.ico", ico([(size, averaged_down(book8x, book_colour, size))
                           for size in ICO_SIZES]))
    write("keycaps.ico", ico([(size, keycaps_icon_image(keycaps, size))
                              for size in ICO_SIZES]))


if __name__ == "__main__":
    main()
