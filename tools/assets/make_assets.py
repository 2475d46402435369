#!/usr/bin/python3
"""Makes every built-in picture and sound in assets/, then the contact sheet in docs/.

Deterministic: run it twice and the files come out byte for byte the same. The main
sheet goes first because the birth strip and the title borrow its ship.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import contact_sheet  # noqa: E402
import main_sheet  # noqa: E402
import pictures  # noqa: E402
import sounds  # noqa: E402


def main() -> None:
    for build in (main_sheet.build, pictures.build, sounds.build):
        result = build()
        for path in result if isinstance(result, (list, tuple)) else [result]:
            print(path)
    print(contact_sheet.build())


if __name__ == "__main__":
    main()
