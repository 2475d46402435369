#pragma once

// Fixtures of the ship, birth, title and panel tests: the synthetic main sheet of
// actor_test_support.h with the ship's cells, the shield ring and the panel's glyphs and
// labels painted in, a birth strip and a title picture with a colour per cell, and an
// engine to hand ships to.

#include <gtest/gtest.h>

#include <cstdint>

#include "actors/actor_test_support.h"
#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/color.h"
#include "scene/animate.h"
#include "scene/sheet_layout.h"

namespace vorn::testing {

// Regions added to those of actor_test_support.h (CellColor keeps them apart).
enum ShipRegion : int {
  kShipCells = 20,  // the 36 headings, 64 x 64 from the top of the sheet
  kShieldRing,      // (0, 959)-(70, 1029)
  kDigits,          // digit glyph d in x 16 d ... 16 d + 16, rows 944 ... 955
  kLevelLabel,      // (164, 942)-(240, 958), drawn in its rows 944 ... 957
  kSpeedLabel,      // (127, 1311)-(320, 1341)
  kBirthCells,      // the nine frames of the birth strip
  kTitle,           // the title picture
};

// The main sheet with everything the ship and the panel cut from.
inline const gfx::Bitmap& ShipSheet() {
  namespace sheet = scene::sheet;
  static const gfx::Bitmap ship_sheet = [] {
    gfx::Bitmap s = MainSheet();
    PaintCells(s, kShipCells, sheet::kShipCells);
    gfx::Canvas c(s);
    // The ring keeps its drawing clear of the glyph rows above it and of its bottom rows,
    // so the shrunk copy finds background in its bottom-left pixel.
    const gfx::Rect ring = sheet::kShieldRing;
    c.FillRect({ring.left, 963, ring.right, 1020}, CellColor(kShieldRing, 0));
    for (int d = 0; d < sheet::kDigitCount; ++d) {
      const int left = sheet::kGlyphWidth * d;
      c.FillRect({left, sheet::kDigitStrokeTop, left + sheet::kGlyphWidth, 956},
                 CellColor(kDigits, d));
    }
    // Like the glyphs, the label keeps clear of the explosion row's last rows.
    const gfx::Rect label = sheet::kLevelLabel;
    c.FillRect({label.left, sheet::kDigitStrokeTop, label.right, label.bottom},
               CellColor(kLevelLabel, 0));
    c.FillRect(sheet::kSpeedLabel, CellColor(kSpeedLabel, 0));
    return s;
  }();
  return ship_sheet;
}

// 230 x 2295, nine frames of 230 x 255 on black, each with a black bottom-left corner.
inline const gfx::Bitmap& BirthStrip() {
  static const gfx::Bitmap strip = [] {
    namespace sheet = scene::sheet;
    gfx::Bitmap s(sheet::kBirthStripWidth, sheet::kBirthStripHeight, gfx::kBlack);
    gfx::Canvas c(s);
    for (int k = 0; k < sheet::kBirthCells.count; ++k) {
      const gfx::Rect cell = sheet::kBirthCells.Cell(k);
      c.FillRect(cell, CellColor(kBirthCells, k));
      c.FillRect({cell.left, cell.bottom - 8, cell.left + 8, cell.bottom}, gfx::kBlack);
    }
    return s;
  }();
  return strip;
}

// 480 x 240 in one colour, with a black corner large enough to stay at the smallest size
// the title is drawn (8 x 4).
inline const gfx::Bitmap& TitlePicture() {
  static const gfx::Bitmap picture = [] {
    gfx::Bitmap s(scene::sheet::kTitleWidth, scene::sheet::kTitleHeight, CellColor(kTitle, 0));
    gfx::Canvas(s).FillRect({0, 180, 60, 240}, gfx::kBlack);
    return s;
  }();
  return picture;
}

// A fresh game state (ActorTest) with an engine, an 800 x 600 background and a canvas to
// step actors on.
class EngineTest : public ActorTest {
 protected:
  static constexpr gfx::Color kBack = gfx::Rgb(5, 6, 7);

  void ClearBack() { back_ = gfx::Bitmap(scene::kFieldWidth, scene::kFieldHeight, kBack); }

  gfx::Bitmap background_{scene::kFieldWidth, scene::kFieldHeight, gfx::kBlack};
  scene::TAnimate engine_{&background_, Game};
  gfx::Bitmap back_{scene::kFieldWidth, scene::kFieldHeight, kBack};
  gfx::Canvas canvas_{back_};
};

}  // namespace vorn::testing
