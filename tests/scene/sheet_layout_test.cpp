// The layout of the built-in pictures holds the catalogue's regions, cell by cell: the
// numbers here are written out by hand from the catalogue, never taken from the layout.
#include "scene/sheet_layout.h"

#include <gtest/gtest.h>

#include "scene/playfield.h"

namespace vorn::scene::sheet {
namespace {

// Bounds alone would not pin a grid down: 36 cells of 64x64 in 6 columns fill 384x384, but so
// would 144 cells of 32x32 in 12. Each part is therefore checked next to the bounds.
TEST(SheetLayout, CellGridsCoverTheCatalogueRegions) {
  struct Case {
    const char* what;
    CellGrid grid;
    // Left, top, right, bottom, with right and bottom one past the last pixel, so a region can
    // start on the number where the one above it ends.
    gfx::Rect bounds;  // the region the grid covers
    // For the asteroid row, 36 cells in 6 columns make 6 rows of 64 pixels, so the region runs
    // from 384 to 384 + 384 = 768.
    int top, width, height, columns, count;
  };
  const Case cases[] = {
      {"ship", kShipCells, {0, 0, 384, 384}, 0, 64, 64, 6, 36},
      {"asteroid", kAsteroidCells, {0, 384, 384, 768}, 384, 64, 64, 6, 36},
      {"fragment 1", kFragment1Cells, {0, 768, 384, 800}, 768, 32, 32, 12, 12},
      {"fragment 2", kFragment2Cells, {0, 800, 384, 832}, 800, 32, 32, 12, 12},
      {"fragment 3", kFragment3Cells, {0, 832, 384, 864}, 832, 32, 32, 12, 12},
      {"splinter", kSplinterCells, {0, 864, 384, 880}, 864, 16, 16, 24, 24},
      {"explosion", kExplosionCells, {0, 880, 384, 944}, 880, 64, 64, 6, 6},
      {"debris 1", kDebris1Cells, {0, 1088, 384, 1152}, 1088, 64, 64, 6, 6},
      {"debris 2", kDebris2Cells, {0, 1152, 384, 1216}, 1152, 64, 64, 6, 6},
      {"debris 3", kDebris3Cells, {0, 1216, 384, 1248}, 1216, 32, 32, 12, 12},
      {"debris 4", kDebris4Cells, {0, 1248, 384, 1280}, 1248, 32, 32, 12, 12},
      {"birth", kBirthCells, {0, 0, 230, 2295}, 0, 230, 255, 1, 9},
  };
  for (const Case& c : cases) {
    // Names the row of the table in the message of whichever expectation below fails.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.grid.Bounds(), c.bounds);
    EXPECT_EQ(c.grid.top, c.top);
    EXPECT_EQ(c.grid.width, c.width);
    EXPECT_EQ(c.grid.height, c.height);
    EXPECT_EQ(c.grid.columns, c.columns);
    EXPECT_EQ(c.grid.count, c.count);
  }
}

// Cells count from zero, left to right and then down. Ship cell 7 in 6 columns is row 1, column 1,
// hence {64, 64, 128, 128}; the last cell of a grid must end exactly on the region's right and
// bottom edges.
TEST(SheetLayout, CellsAtTheEdgesOfTheirRegions) {
  struct Case {
    const char* what;
    gfx::Rect got, want;
  };
  const Case cases[] = {
      {"ship 0", kShipCells.Cell(0), {0, 0, 64, 64}},
      {"ship 35", kShipCells.Cell(35), {320, 320, 384, 384}},
      {"ship 7", kShipCells.Cell(7), {64, 64, 128, 128}},
      {"asteroid 35", kAsteroidCells.Cell(35), {320, 704, 384, 768}},
      {"splinter 23", kSplinterCells.Cell(23), {368, 864, 384, 880}},
      {"fragment 2 cell 11", kFragment2Cells.Cell(11), {352, 800, 384, 832}},
      {"explosion 5", kExplosionCells.Cell(5), {320, 880, 384, 944}},
      {"debris 3 cell 11", kDebris3Cells.Cell(11), {352, 1216, 384, 1248}},
      {"birth 8", kBirthCells.Cell(8), {0, 2040, 230, 2295}},
      {"wave 7", kWaveGlyphs.Cell(7), {112, 938, 128, 958}},
      {"score 7", kScoreGlyphs.Cell(7), {112, 942, 128, 962}},
      {"gear 7", kGearGlyphs.Cell(7), {112, 942, 128, 961}},
      {"wave 0", kWaveGlyphs.Cell(0), {0, 938, 16, 958}},
      // Past a row of twelve the arithmetic goes on in the next row down.
      {"wave 12", kWaveGlyphs.Cell(12), {0, 958, 16, 978}},
      {"gear 13", kGearGlyphs.Cell(13), {16, 961, 32, 980}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want) << c.what;
  }
}

TEST(SheetLayout, SinglePicturesAndSizes) {
  // The same rectangle as ship cell 0.
  EXPECT_EQ(kLifeIcon, (gfx::Rect{0, 0, 64, 64}));
  EXPECT_EQ(kLevelLabel, (gfx::Rect{164, 942, 240, 958}));
  EXPECT_EQ(kShieldRing, (gfx::Rect{0, 959, 70, 1029}));
  EXPECT_EQ(kLogo, (gfx::Rect{70, 970, 370, 1015}));
  // 370 - 70 and 1015 - 970: the size is the plain difference of the edges, with no one added.
  EXPECT_EQ(kLogo.Width(), 300);
  EXPECT_EQ(kLogo.Height(), 45);
  EXPECT_EQ(kCardProblems, (gfx::Rect{0, 1032, 192, 1086}));
  EXPECT_EQ(kCardGoodLuck, (gfx::Rect{192, 1032, 320, 1086}));
  EXPECT_EQ(kCardTheEnd, (gfx::Rect{0, 1309, 127, 1339}));
  EXPECT_EQ(kSpeedLabel, (gfx::Rect{127, 1311, 320, 1341}));
  EXPECT_EQ(kMainSheetWidth, 384);
  EXPECT_EQ(kMainSheetHeight, 1344);
  // One step above black in each channel, so comparing with pure black would not match it.
  EXPECT_EQ(kMainSheetBackground, gfx::Rgb(1, 1, 1));
  EXPECT_EQ(kBirthStripWidth, 230);
  // Nine birth cells of 255 rows each: 9 * 255 = 2295.
  EXPECT_EQ(kBirthStripHeight, 2295);
  EXPECT_EQ(kTitlePicture, (gfx::Rect{0, 0, 480, 240}));
  EXPECT_EQ(kFieldWidth, 800);
  EXPECT_EQ(kFieldHeight, 600);
}

}  // namespace
}  // namespace vorn::scene::sheet
