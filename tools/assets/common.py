"""Shared pieces of the asset generator: the catalogue's palettes and 8-bit BMP output.

Everything here is deterministic: the same Pillow/numpy versions give the same bytes.
Run the generator with Debian's /usr/bin/python3 (python3-pil, python3-numpy).
"""
from __future__ import annotations

import os

import numpy as np
from PIL import Image

ASSET_DIR = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "assets"))

# The 3-3-2 palette of the birth strip, the background and the title picture:
# index i = 32 r + 4 g + b.
RG_LEVELS = [0, 32, 64, 96, 128, 160, 192, 255]
B_LEVELS = [0, 64, 128, 255]


def palette_332() -> list[tuple[int, int, int]]:
    return [(RG_LEVELS[i >> 5], RG_LEVELS[(i >> 2) & 7], B_LEVELS[i & 3]) for i in range(256)]


def to_332(rgb: np.ndarray, dither: bool = True) -> np.ndarray:
    """Maps an H x W x 3 float or uint8 RGB array to 3-3-2 palette indexes.

    With dither, ordered (Bayer 4x4) dithering hides the banding of 8 levels; pure
    black stays pure black so the transparent colour is never produced by accident
    inside a sprite, and never lost where the art wants the background.
    """
    a = rgb.astype(np.float64)
    h, w, _ = a.shape
    pal = np.array(palette_332(), dtype=np.float64)
    rg = np.array(RG_LEVELS, dtype=np.float64)
    bl = np.array(B_LEVELS, dtype=np.float64)
    if dither:
        bayer = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) / 16.0 - 0.5
        t = np.tile(bayer, (h // 4 + 1, w // 4 + 1))[:h, :w]
    else:
        t = np.zeros((h, w))

    def quant(ch, levels):
        # position between neighbouring levels, then dithered choice of the lower/upper one
        idx = np.searchsorted(levels, ch, side="right") - 1
        idx = np.clip(idx, 0, len(levels) - 2)
        lo, hi = levels[idx], levels[idx + 1]
        frac = (ch - lo) / (hi - lo)
        up = frac + t > 0.5
        out = np.where(up, idx + 1, idx)
        return np.clip(out, 0, len(levels) - 1)

    r = quant(a[..., 0], rg)
    g = quant(a[..., 1], rg)
    b = quant(a[..., 2], bl)
    black = (a.sum(axis=2) < 1.0)
    idx = (r << 5) | (g << 2) | b
    idx[black] = 0
    del pal
    return idx.astype(np.uint8)


def save_bmp8(indexes: np.ndarray, palette: list[tuple[int, int, int]], name: str) -> str:
    """Writes an 8-bit palette BMP (bottom-up, uncompressed, 256 palette entries)."""
    assert indexes.dtype == np.uint8 and indexes.ndim == 2
    assert len(palette) == 256
    img = Image.fromarray(indexes, mode="P")
    flat = [c for rgb in palette for c in rgb]
    img.putpalette(flat)
    path = os.path.join(ASSET_DIR, name)
    img.save(path, format="BMP")
    return path
