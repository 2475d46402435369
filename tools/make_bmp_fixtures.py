#!/usr/bin/python3
"""Writes the small BMP files used by the BMP reader's tests and fuzzer.

tests/data/bmp/valid_*.bmp   well-formed pictures of different kinds; each is checked
                             here against Pillow's decoder before it is written
tests/data/bmp/bad_*.bmp     damaged files the reader must refuse or show safely
tests/fuzz/corpus/bmp/       the valid ones again, as the fuzzer's starting corpus

Run with Debian's /usr/bin/python3 (python3-pil). The output is deterministic.
"""

import io
import os
import struct
import sys

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA_DIR = os.path.join(ROOT, "tests", "data", "bmp")
CORPUS_DIR = os.path.join(ROOT, "tests", "fuzz", "corpus", "bmp")

BLACK = (0, 0, 0)
GRAY = (128, 128, 128)
PALETTE8 = [BLACK, (255, 0, 0), (0, 255, 0), (0, 0, 255),
            (255, 255, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255)]
# The RLE pictures use a grey index 0 so that pixels never written (black) differ from
# pixels written with index 0.
PALETTE_RLE = [GRAY] + PALETTE8[1:]

# 5 x 3, top row first: odd width, so every depth has row padding.
INDEXES = [[1, 2, 3, 4, 5],
           [6, 7, 0, 1, 2],
           [3, 4, 5, 6, 7]]
WIDTH, HEIGHT = 5, 3
PICTURE = [[PALETTE8[i] for i in row] for row in INDEXES]

PALETTE1 = [(255, 0, 0), (0, 0, 255)]
PICTURE1 = [[PALETTE1[i & 1] for i in row] for row in INDEXES]

BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS = 0, 1, 2, 3


def file_header(total_size, offset):
    return b"BM" + struct.pack("<IHHI", total_size, 0, 0, offset)


def info40(width, height, bpp, compression=BI_RGB, size_image=0, colors=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, compression, size_image,
                       2835, 2835, colors, 0)


def v5(width, height, bpp, compression, masks, size_image=0):
    header = struct.pack("<IiiHHIIiiII", 124, width, height, 1, bpp, compression, size_image,
                         2835, 2835, 0, 0)
    header += struct.pack("<IIII", *masks)
    header += b"BGRs"                    # LCS_sRGB
    header += bytes(36 + 12)             # endpoints and gammas, unused with sRGB
    header += struct.pack("<IIII", 4, 0, 0, 0)  # LCS_GM_IMAGES, no profile
    assert len(header) == 124
    return header


def core12(width, height, bpp):
    return struct.pack("<IHHHH", 12, width, height, 1, bpp)


def palette_bytes(colors, entry=4):
    out = b""
    for r, g, b in colors:
        out += bytes([b, g, r]) + (b"\0" if entry == 4 else b"")
    return out


def assemble(info, extra, pixels):
    offset = 14 + len(info) + len(extra)
    return file_header(offset + len(pixels), offset) + info + extra + pixels


def pack_rows(rows, bpp, top_down=False):
    """Packs rows (top row first) of indexes or pixel values into BMP row order."""
    ordered = rows if top_down else list(reversed(rows))
    out = b""
    for row in ordered:
        data = b""
        if bpp in (1, 4):
            per_byte = 8 // bpp
            for start in range(0, len(row), per_byte):
                byte = 0
                for k, v in enumerate(row[start:start + per_byte]):
                    byte |= v << (8 - bpp * (k + 1))
                data += bytes([byte])
        elif bpp == 8:
            data = bytes(row)
        elif bpp == 16:
            data = b"".join(struct.pack("<H", v) for v in row)
        elif bpp == 24:
            data = b"".join(bytes([b, g, r]) for r, g, b in row)
        elif bpp == 32:
            data = b"".join(struct.pack("<I", v) for v in row)
        data += bytes(-len(data) % 4)
        out += data
    return out


def pal8(**overrides):
    """The 8-bit base picture with some header fields replaced."""
    fields = dict(width=WIDTH, height=HEIGHT, bpp=8, compression=BI_RGB, size_image=0,
                  colors=len(PALETTE8))
    fields.update(overrides)
    info = info40(fields["width"], fields["height"], fields["bpp"], fields["compression"],
                  fields["size_image"], fields["colors"])
    return assemble(info, palette_bytes(PALETTE8), pack_rows(INDEXES, 8))


def with_u32(data, offset, value, fmt="<I"):
    data = bytearray(data)
    struct.pack_into(fmt, data, offset, value)
    return bytes(data)


# RLE8 6 x 3, rows from the bottom:
#   y0: absolute run 1, 0, 3 (odd, padded), run of three 4s, end of line
#   y1: run of two 5s, delta (2, 1) to x 4 of y2
#   y2: run of two 6s, end of bitmap
RLE8_DATA = bytes([0, 3, 1, 0, 3, 0, 3, 4, 0, 0,
                   2, 5, 0, 2, 2, 1,
                   2, 6, 0, 1])
RLE8_PICTURE = [[BLACK] * 4 + [PALETTE_RLE[6]] * 2,
                [PALETTE_RLE[5]] * 2 + [BLACK] * 4,
                [PALETTE_RLE[1], GRAY, PALETTE_RLE[3]] + [PALETTE_RLE[4]] * 3]

# RLE4 6 x 3, rows from the bottom:
#   y0: absolute run 1 2 3, run 4 5 4 (alternating nibbles), end of line
#   y1: absolute run 5 7 0 1 2 (three bytes, padded), end of line
#   y2: delta (3, 0), run of two 6s, end of bitmap
RLE4_DATA = bytes([0, 3, 0x12, 0x30, 3, 0x45, 0, 0,
                   0, 5, 0x57, 0x01, 0x20, 0, 0, 0,
                   0, 2, 3, 0, 2, 0x66, 0, 1])
RLE4_PICTURE = [[BLACK] * 3 + [PALETTE_RLE[6]] * 2 + [BLACK],
                [PALETTE_RLE[i] for i in (5, 7, 0, 1, 2)] + [BLACK],
                [PALETTE_RLE[i] for i in (1, 2, 3, 4, 5, 4)]]


def rle(compression, data, height=3, size_image=None):
    bpp = 8 if compression == BI_RLE8 else 4
    info = info40(6, height, bpp, compression,
                  len(data) if size_image is None else size_image, len(PALETTE_RLE))
    return assemble(info, palette_bytes(PALETTE_RLE), data)


def valid_files():
    """(name, bytes, expected picture top row first, whether Pillow can check it)."""
    files = []
    files.append(("valid_pal8.bmp", pal8(), PICTURE, True))

    info = info40(WIDTH, HEIGHT, 1, colors=2)
    rows = [[i & 1 for i in row] for row in INDEXES]
    files.append(("valid_pal1.bmp", assemble(info, palette_bytes(PALETTE1),
                                             pack_rows(rows, 1)), PICTURE1, True))

    info = info40(WIDTH, -HEIGHT, 4, colors=len(PALETTE8))
    files.append(("valid_pal4_topdown.bmp",
                  assemble(info, palette_bytes(PALETTE8), pack_rows(INDEXES, 4, True)),
                  PICTURE, True))

    def rgb565(c):
        r, g, b = c
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)

    info = info40(WIDTH, HEIGHT, 16, BI_BITFIELDS)
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    rows = [[rgb565(c) for c in row] for row in PICTURE]
    files.append(("valid_rgb565.bmp", assemble(info, masks, pack_rows(rows, 16)), PICTURE,
                  True))

    info = info40(WIDTH, HEIGHT, 24)
    files.append(("valid_rgb24.bmp", assemble(info, b"", pack_rows(PICTURE, 24)), PICTURE,
                  True))

    # V5, 32 bits with the masks in RGBA byte order and a half-transparent alpha that the
    # reader must ignore.
    masks = (0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF)
    rows = [[(r << 24) | (g << 16) | (b << 8) | 0x80 for r, g, b in row] for row in PICTURE]
    info = v5(WIDTH, HEIGHT, 32, BI_BITFIELDS, masks)
    files.append(("valid_v5_bitfields32.bmp", assemble(info, b"", pack_rows(rows, 32)),
                  PICTURE, True))

    # OS/2 core header: 3-byte palette entries, all 256 of them.
    info = core12(WIDTH, HEIGHT, 8)
    pal = PALETTE8 + [(9, 9, 9)] * (256 - len(PALETTE8))
    files.append(("valid_os2_core8.bmp",
                  assemble(info, palette_bytes(pal, 3), pack_rows(INDEXES, 8)), PICTURE, True))

    # Not checked with Pillow: Debian's Pillow 9.4 misreads RLE deltas and odd RLE4
    # absolute runs. The expected pictures are worked out by hand above.
    files.append(("valid_rle8.bmp", rle(BI_RLE8, RLE8_DATA), RLE8_PICTURE, False))
    files.append(("valid_rle4.bmp", rle(BI_RLE4, RLE4_DATA), RLE4_PICTURE, False))
    return files


def bad_files():
    """(name, bytes): each refused by the reader or shown in a documented safe way."""
    base = pal8()
    off_width, off_height, off_bpp, off_comp, off_size_image = 18, 22, 28, 30, 34
    files = [
        ("bad_empty.bmp", b""),
        ("bad_wrong_magic.bmp", b"BX" + base[2:]),
        ("bad_truncated_header.bmp", base[:30]),
        ("bad_truncated_pixels.bmp", base[:-10]),
        ("bad_huge_width.bmp", with_u32(base, off_width, 0x7FFFFFFF)),
        ("bad_negative_width.bmp", with_u32(base, off_width, -5, "<i")),
        ("bad_zero_height.bmp", with_u32(base, off_height, 0)),
        ("bad_width_17000.bmp", with_u32(with_u32(base, off_width, 17000), off_height, 1)),
        ("bad_70_megapixels.bmp", with_u32(with_u32(base, off_width, 10000), off_height, 7000)),
        ("bad_height_int_min.bmp", with_u32(base, off_height, -2**31, "<i")),
        ("bad_bpp.bmp", with_u32(base, off_bpp, 7, "<H")),
        ("bad_compression.bmp", with_u32(base, off_comp, 4)),
        ("bad_header_size.bmp", with_u32(base, 14, 20)),
        ("bad_offset_past_end.bmp", with_u32(base, 10, 5000)),
        ("bad_offset_in_header.bmp", with_u32(base, 10, 20)),
        # Pixel offset right after the header: no room for a palette.
        ("bad_palette_missing.bmp", with_u32(base, 10, 54)),
        ("bad_rle8_with_4bpp.bmp", with_u32(rle(BI_RLE8, RLE8_DATA), off_bpp, 4, "<H")),
        ("bad_bitfields_24bpp.bmp",
         with_u32(assemble(info40(WIDTH, HEIGHT, 24), b"", pack_rows(PICTURE, 24)), off_comp,
                  BI_BITFIELDS)),
        ("bad_bitfields_masks_truncated.bmp",
         file_header(60, 54) + info40(WIDTH, HEIGHT, 16, BI_BITFIELDS) + b"\xff\xff\x00\x00"),
        ("bad_rle_top_down.bmp", with_u32(rle(BI_RLE8, RLE8_DATA), off_height, -3, "<i")),
        # After three full rows a fourth run follows.
        ("bad_rle8_run_past_end.bmp",
         rle(BI_RLE8, bytes([6, 1, 0, 0, 6, 2, 0, 0, 6, 3, 0, 0, 2, 4, 0, 1]))),
        ("bad_rle8_delta_past_end.bmp", rle(BI_RLE8, bytes([2, 1, 0, 2, 0, 5, 2, 1, 0, 1]))),
        ("bad_rle8_delta_past_right.bmp", rle(BI_RLE8, bytes([2, 1, 0, 2, 5, 0, 0, 1]))),
        ("bad_rle8_absolute_truncated.bmp", rle(BI_RLE8, bytes([0, 16, 1, 2, 3]))),
        ("bad_rle4_no_end.bmp", rle(BI_RLE4, RLE4_DATA[:12])),
        # Safe results: these decode.
        ("bad_bfsize_too_big.bmp", with_u32(base, 2, 0xFFFFFFFF)),
        ("bad_bfsize_too_small.bmp", with_u32(base, 2, 20)),
        ("bad_sizeimage_lying.bmp", with_u32(base, off_size_image, 0x7FFFFFF0)),
        ("bad_rle8_sizeimage_lying.bmp", rle(BI_RLE8, RLE8_DATA, size_image=2)),
        # Indexes 200 and 255 with an 8-entry palette: black.
        ("bad_palette_index_out_of_range.bmp",
         assemble(info40(WIDTH, HEIGHT, 8, colors=len(PALETTE8)), palette_bytes(PALETTE8),
                  pack_rows([[1, 200, 3, 4, 5], INDEXES[1], [3, 4, 255, 6, 7]], 8))),
        # A run of 9 in a 6-wide row: cut at the right edge, the next row untouched.
        ("bad_rle8_run_past_right.bmp",
         rle(BI_RLE8, bytes([9, 1, 0, 0, 2, 2, 0, 0, 1, 3, 0, 1]))),
    ]
    return files


def check_with_pillow(name, data, expected):
    img = Image.open(io.BytesIO(data)).convert("RGB")
    assert img.size == (len(expected[0]), len(expected)), name
    for y, row in enumerate(expected):
        for x, want in enumerate(row):
            got = img.getpixel((x, y))
            assert got == want, f"{name}: pixel ({x}, {y}) is {got}, expected {want}"


def write(directory, name, data):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)


def main():
    for name, data, expected, pillow_checks in valid_files():
        if pillow_checks:
            check_with_pillow(name, data, expected)
        write(DATA_DIR, name, data)
        write(CORPUS_DIR, name, data)
    for name, data in bad_files():
        write(DATA_DIR, name, data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
