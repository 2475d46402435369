#!/usr/bin/python3
"""The layout of the built-in pictures, read from the game's own headers: src/scene/sheet_layout.h
and the playfield's size (the background's) from src/scene/playfield.h.

The generator places its pictures and checks its output with these numbers, so the art and
the code that cuts it can never disagree. Only the header's one-line entries are read:

    inline constexpr CellGrid kName{top, width, height, columns, count};
    inline constexpr GlyphGrid kName{top, pitch, height};
    inline constexpr gfx::Rect kName{left, top, right, bottom};
    inline constexpr std::int32_t kName = n;

Standard library only. `python3 sheet_layout.py` prints every entry, one a line, in the form
the layout check compares with the compiled header.
"""
from __future__ import annotations

import os
import re
from typing import NamedTuple

_SCENE = os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "scene"))
HEADERS = [os.path.join(_SCENE, "sheet_layout.h"), os.path.join(_SCENE, "playfield.h")]


class CellGrid(NamedTuple):
    top: int
    width: int
    height: int
    columns: int
    count: int

    def cell(self, f: int) -> tuple[int, int, int, int]:
        left = f % self.columns * self.width
        top = self.top + f // self.columns * self.height
        return (left, top, left + self.width, top + self.height)


class GlyphGrid(NamedTuple):
    top: int
    pitch: int
    height: int


_ENTRY = re.compile(
    r"^inline constexpr (CellGrid|GlyphGrid|gfx::Rect|std::int32_t) (k\w+)"
    r"(?:\{([-\d, ]+)\}| = (-?\d+));")


def read(paths: list[str] | None = None) -> dict[str, object]:
    """Every entry of the headers by its name without the k: CellGrid, GlyphGrid, a rectangle
    as a (left, top, right, bottom) tuple, or an int."""
    entries: dict[str, object] = {}
    for path in paths or HEADERS:
        _read_one(path, entries)
    return entries


def _read_one(path: str, entries: dict[str, object]) -> None:
    found = 0
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = _ENTRY.match(line.strip())
            if not m:
                continue
            kind, name, values, number = m.groups()
            name = name[1:]
            found += 1
            if name in entries:
                raise ValueError(f"{path}: {name} is defined twice")
            if number is not None:
                entries[name] = int(number)
                continue
            v = tuple(int(x) for x in values.split(","))
            if kind == "CellGrid":
                entries[name] = CellGrid(*v)
            elif kind == "GlyphGrid":
                entries[name] = GlyphGrid(*v)
            else:
                if len(v) != 4:
                    raise ValueError(f"{path}: {name} is not a rectangle")
                entries[name] = v
    if not found:
        raise ValueError(f"{path}: no layout entries found")


def dump(entries: dict[str, object]) -> list[str]:
    """One line per entry: `<name> <numbers...>`, sorted by name."""
    lines = []
    for name, value in sorted(entries.items()):
        numbers = value if isinstance(value, tuple) else (value,)
        lines.append(" ".join([name, *(str(n) for n in numbers)]))
    return lines


if __name__ == "__main__":
    print("\n".join(dump(read())))
