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
  static const gfx::Bitmap sheet = [] {
    gfx::Bitmap s = MainSheet();
    PaintCells(s, kShipCells, 0, 64, 64, 6, 36);
    gfx::Canvas c(s);
    // The ring keeps its drawing clear of the glyph rows above it and of its bottom rows,
    // so the shrunk copy finds background in its bottom-left pixel.
    c.FillRect({0, 963, 70, 1020}, CellColor(kShieldRing, 0));
    for (int d = 0; d < 10; ++d) {
      c.FillRect({16 * d, 944, 16 * d + 16, 956}, CellColor(kDigits, d));
    }
    // Like the glyphs, the label keeps clear of the explosion row's last rows.
    c.FillRect({164, 944, 240, 958}, CellColor(kLevelLabel, 0));
    c.FillRect({127, 1311, 320, 1341}, CellColor(kSpeedLabel, 0));
    return s;
  }();
  return sheet;
}

// 230 x 2295, nine frames of 230 x 255 on black, each with a black bottom-left corner.
inline const gfx::Bitmap& BirthStrip() {
  static const gfx::Bitmap strip = [] {
    gfx::Bitmap s(230, 2295, gfx::kBlack);
    gfx::Canvas c(s);
    for (int k = 0; k < 9; ++k) {
      c.FillRect({0, 255 * k, 230, 255 * k + 255}, CellColor(kBirthCells, k));
      c.FillRect({0, 255 * k + 247, 8, 255 * k + 255}, gfx::kBlack);
    }
    return s;
  }();
  return strip;
}

// 480 x 240 in one colour, with a black corner large enough to stay at the smallest size
// the title is drawn (8 x 4).
inline const gfx::Bitmap& TitlePicture() {
  static const gfx::Bitmap picture = [] {
    gfx::Bitmap s(480, 240, CellColor(kTitle, 0));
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

  void ClearBack() { back_ = gfx::Bitmap(800, 600, kBack); }

  gfx::Bitmap background_{800, 600, gfx::kBlack};
  scene::TAnimate engine_{&background_, Game};
  gfx::Bitmap back_{800, 600, kBack};
  gfx::Canvas canvas_{back_};
};

}  // namespace vorn::testing
