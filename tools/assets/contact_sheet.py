#!/usr/bin/python3
"""Composes the built-in pictures of assets/ into one labelled overview, docs/contact_sheet.png.

    /usr/bin/python3 tools/assets/contact_sheet.py

Pictures that don't exist (yet) are left out. Transparent colours are shown the way the
game treats them: the main sheet's RGB(1, 1, 1) as a grey checker board, the black of the
birth strip and the title as the background picture behind them.
"""
from __future__ import annotations

import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
OUT = os.path.join(ROOT, "docs", "contact_sheet.png")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

PAPER = (22, 24, 30)
INK = (215, 220, 230)
DIM = (140, 146, 160)
GAP = 24
LABEL_H = 40

CELL_W, CELL_H, BIRTH_FRAMES = 230, 255, 9


def load(name: str) -> np.ndarray | None:
    path = os.path.join(ASSETS, name)
    if not os.path.exists(path):
        return None
    with Image.open(path) as im:
        return np.asarray(im.convert("RGB"))


def checker(h: int, w: int, size: int = 8) -> np.ndarray:
    yy, xx = np.mgrid[0:h, 0:w]
    dark = ((yy // size + xx // size) % 2).astype(bool)
    out = np.empty((h, w, 3), np.uint8)
    out[:] = (52, 54, 60)
    out[dark] = (38, 40, 46)
    return out


def keyed_over(img: np.ndarray, key: tuple[int, int, int], under: np.ndarray) -> np.ndarray:
    """The picture with its transparent colour replaced by `under`."""
    hole = np.all(img == np.array(key, np.uint8), axis=2)
    out = img.copy()
    out[hole] = under[hole]
    return out


def backdrop(bg: np.ndarray | None, x: int, y: int, w: int, h: int) -> np.ndarray:
    """What lies behind a transparent picture drawn at (x, y) on the playfield."""
    if bg is None:
        return checker(h, w)
    out = np.zeros((h, w, 3), np.uint8)
    part = bg[max(0, y):y + h, max(0, x):x + w]
    out[max(0, -y):max(0, -y) + part.shape[0], max(0, -x):max(0, -x) + part.shape[1]] = part
    return out


def panels() -> list[tuple[str, str, np.ndarray]]:
    """(title, note, picture) for each picture that exists."""
    main = load("main_sheet.bmp")
    strip = load("birth_strip.bmp")
    bg = load("background.bmp")
    title = load("title.bmp")
    out = []
    if main is not None:
        h, w, _ = main.shape
        shown = keyed_over(main, (1, 1, 1), checker(h, w))
        note = f"Image1, {w} x {h}, 1:1; RGB(1,1,1) shown as checker"
        out.append(("main_sheet.bmp", note, shown))
    if bg is not None:
        h, w, _ = bg.shape
        small = np.asarray(Image.fromarray(bg).resize((w * 3 // 4, h * 3 // 4), Image.LANCZOS))
        out.append(("background.bmp", f"Image4, {w} x {h}, shown at 3/4 size", small))
    if title is not None:
        h, w, _ = title.shape
        # the title's largest in-game size is 440 x 220 centred on the field; here at 1:1
        shown = keyed_over(title, (0, 0, 0), backdrop(bg, 400 - w // 2, 300 - h // 2, w, h))
        out.append(("title.bmp", f"Image5, {w} x {h}, 1:1 over the background", shown))
    if strip is not None and strip.shape[0] >= CELL_H * BIRTH_FRAMES and strip.shape[1] >= CELL_W:
        under = backdrop(bg, 192, 192, CELL_W, CELL_H)
        frames = [keyed_over(strip[k * CELL_H:(k + 1) * CELL_H, :CELL_W], (0, 0, 0), under)
                  for k in range(BIRTH_FRAMES)]
        pad = np.zeros((CELL_H, 4, 3), np.uint8)
        pad[:] = PAPER
        rows = []
        for r in range(3):
            row = []
            for c in range(3):
                row += [frames[3 * r + c]] + ([pad] if c < 2 else [])
            rows.append(np.concatenate(row, axis=1))
            if r < 2:
                gap = np.zeros((4, rows[-1].shape[1], 3), np.uint8)
                gap[:] = PAPER
                rows.append(gap)
        out.append(("birth_strip.bmp",
                    f"Image3, {strip.shape[1]} x {strip.shape[0]}: frames 0-8, left to right, "
                    "over the background", np.concatenate(rows, axis=0)))
    return out


def build() -> str | None:
    items = panels()
    if not items:
        return None
    # the tall main sheet gets a column of its own; the rest stack beside it
    tall = [p for p in items if p[0] == "main_sheet.bmp"]
    rest = [p for p in items if p[0] != "main_sheet.bmp"]
    columns = [c for c in (tall, rest) if c]
    col_w = [max(p[2].shape[1] for p in c) for c in columns]
    col_h = [sum(LABEL_H + p[2].shape[0] + GAP for p in c) for c in columns]
    head = 56
    W = GAP + sum(w + GAP for w in col_w)
    H = head + max(col_h) + GAP
    sheet = Image.new("RGB", (W, H), PAPER)
    draw = ImageDraw.Draw(sheet)
    big = ImageFont.truetype(FONT_BOLD, 24)
    bold = ImageFont.truetype(FONT_BOLD, 16)
    small = ImageFont.truetype(FONT, 13)
    draw.text((GAP, 16), "Vorn: built-in pictures", font=big, fill=INK)
    x = GAP
    for col, cw in zip(columns, col_w):
        y = head
        for name, note, pic in col:
            draw.text((x, y + 2), name, font=bold, fill=INK)
            draw.text((x, y + 21), note, font=small, fill=DIM)
            y += LABEL_H
            sheet.paste(Image.fromarray(pic), (x, y))
            y += pic.shape[0] + GAP
        x += cw + GAP
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    sheet.save(OUT, format="PNG", optimize=True)
    return OUT


if __name__ == "__main__":
    path = build()
    print("wrote", os.path.relpath(path) if path else "nothing (no pictures in assets/)")
