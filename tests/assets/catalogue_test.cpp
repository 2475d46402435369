// The built-in pictures and sounds, as the program carries them, hold the catalogue the
// game cuts from: sizes, palettes, cell layouts, background colours and the regions
// that must stay background for the status panel and the transparent draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "audio/wav.h"
#include "base/bytes.h"
#include "gfx/bmp.h"
#include "scene/assets.h"
#include "scene/playfield.h"
#include "scene/sheet_layout.h"

namespace vorn {
namespace {

using gfx::Color;
using gfx::Rgb;
using scene::AssetId;
namespace sheet = scene::sheet;

// Every emptiness check on the main sheet compares with this one colour, so a generated sheet that
// uses another backdrop fails them.
constexpr Color kSheetBackground = sheet::kMainSheetBackground;

// The checks are EXPECT because gtest's ASSERT macros return without a value and so cannot stand
// in a function that returns the picture.
gfx::BmpImage Load(AssetId id) {
  const auto data = scene::AssetData(id);
  EXPECT_FALSE(data.empty()) << "asset " << static_cast<int>(id) << " is not embedded";
  gfx::BmpReadResult r = gfx::ReadBmp(data);
  EXPECT_TRUE(r.ok()) << r.error();
  return r.value();
}

// Rebuilds the expected palette from the index bits: the top three pick red, the middle three
// green and the low two blue. Index 182, for example, has red 5, green 5 and blue 2, which gives
// (160, 160, 128).
std::vector<Color> Palette332() {
  // The levels rise in steps of 32, but the eighth is 255 rather than 224 so that full intensity
  // can be reached.
  const int rg[8] = {0, 32, 64, 96, 128, 160, 192, 255};
  const int b[4] = {0, 64, 128, 255};
  std::vector<Color> p;
  for (int i = 0; i < 256; ++i) p.push_back(Rgb(rg[i >> 5], rg[(i >> 2) & 7], b[i & 3]));
  return p;
}

TEST(Catalogue, PicturesHaveTheirSizesAndPalettes) {
  struct Expect {
    AssetId id;
    int width, height;
    bool palette332;
    Color corner;  // the colour transparent draws leave out
  };
  const Expect pictures[] = {
      {AssetId::kMainSheet, sheet::kMainSheetWidth, sheet::kMainSheetHeight, false,
       kSheetBackground},
      {AssetId::kBirthStrip, sheet::kBirthStripWidth, sheet::kBirthStripHeight, true, gfx::kBlack},
      {AssetId::kBackground, scene::kFieldWidth, scene::kFieldHeight, true, gfx::kBlack},
      {AssetId::kTitle, sheet::kTitleWidth, sheet::kTitleHeight, true, gfx::kBlack},
  };
  for (const Expect& e : pictures) {
    SCOPED_TRACE(static_cast<int>(e.id));
    const gfx::BmpImage img = Load(e.id);
    EXPECT_EQ(img.bitmap.width(), e.width);
    EXPECT_EQ(img.bitmap.height(), e.height);
    EXPECT_EQ(img.bits_per_pixel, 8);
    if (e.palette332) {
      // Compares whole vectors, so the number of entries and their order must match as well as the
      // colours.
      EXPECT_EQ(img.palette, Palette332());
    } else {
      // The main sheet may choose its own colours and may have fewer than 256, as long as the
      // background colour is one of them.
      EXPECT_LE(img.palette.size(), 256u);
      EXPECT_NE(std::find(img.palette.begin(), img.palette.end(), kSheetBackground),
                img.palette.end());
    }
    // The corner is the bottom left pixel. The background picture is exempt, so the corner colour
    // in its row is never compared.
    if (e.id != AssetId::kBackground) {
      EXPECT_EQ(img.bitmap.Pixel(0, e.height - 1), e.corner);
    }
  }
}

// A region of cells of the main sheet, by name.
struct Cells {
  // Also a key, not just a label: two tests pick out the debris rows by the prefix "debris", so
  // renaming an entry changes which cells may be empty.
  const char* what;
  sheet::CellGrid grid;
};

const Cells kSheetCells[] = {
    {"ship", sheet::kShipCells},
    {"asteroid", sheet::kAsteroidCells},
    {"fragment 1", sheet::kFragment1Cells},
    {"fragment 2", sheet::kFragment2Cells},
    {"fragment 3", sheet::kFragment3Cells},
    {"splinter", sheet::kSplinterCells},
    {"explosion", sheet::kExplosionCells},
    {"debris 1", sheet::kDebris1Cells},
    {"debris 2", sheet::kDebris2Cells},
    {"debris 3", sheet::kDebris3Cells},
    {"debris 4", sheet::kDebris4Cells},
};

// Counts the pixels that differ from the background. The right and bottom edges are excluded, so
// 0,0 to 2,3 looks at six pixels, and a region whose right is not beyond its left gives 0.
int Drawn(const gfx::Bitmap& b, int left, int top, int right, int bottom, Color background) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += b.Pixel(x, y) != background;
  return n;
}

TEST(Catalogue, EverySheetCellIsDrawnOnTheBackgroundColour) {
  const gfx::BmpImage img = Load(AssetId::kMainSheet);
  const gfx::Bitmap& sheet = img.bitmap;
  // Stops here on a picture of the wrong height, before any cell coordinates are used to read
  // pixels.
  ASSERT_EQ(sheet.height(), sheet::kMainSheetHeight);
  for (const Cells& c : kSheetCells) {
    for (int f = 0; f < c.grid.count; ++f) {
      const gfx::Rect r = c.grid.Cell(f);
      // The bottom edge lies outside the cell, so bottom - 1 is its last row. This corner must
      // stay undrawn in every cell, the last debris cells included.
      EXPECT_EQ(sheet.Pixel(r.left, r.bottom - 1), kSheetBackground) << c.what << " cell " << f;
      // The last cell of a debris row is excused from having a drawing; the panel test below
      // demands that it is empty.
      const bool last_debris = std::strncmp(c.what, "debris", 6) == 0 && f == c.grid.count - 1;
      if (!last_debris) {
        EXPECT_GT(Drawn(sheet, r.left, r.top, r.right, r.bottom, kSheetBackground), 0)
            << c.what << " cell " << f << " is empty";
      }
    }
  }
  // Single pictures: cards, labels, ring, banner.
  const gfx::Rect singles[] = {sheet::kShieldRing,   sheet::kLogo,       sheet::kCardProblems,
                               sheet::kCardGoodLuck, sheet::kCardTheEnd, sheet::kSpeedLabel,
                               sheet::kLevelLabel};
  for (const gfx::Rect& r : singles) {
    EXPECT_GT(Drawn(sheet, r.left, r.top, r.right, r.bottom, kSheetBackground), 0)
        << "(" << r.left << "," << r.top << ") is empty";
  }
}

TEST(Catalogue, PanelCellsCutFromTheSheetShowOnlyTheirGlyphs) {
  const gfx::Bitmap main_sheet = Load(AssetId::kMainSheet).bitmap;
  ASSERT_EQ(main_sheet.height(), sheet::kMainSheetHeight);
  // The wave cells are cut from y 938, so the explosion row's bottom rows show in them.
  const gfx::Rect wave0 = sheet::kWaveGlyphs.Cell(0);
  const gfx::Rect explosion = sheet::kExplosionCells.Bounds();
  // Looks at the rows shared by the explosion cells and the wave cells, over the width of the
  // explosion row. If the wave cells began at or below the explosion's bottom, there would be no
  // shared rows and the count would be 0.
  EXPECT_EQ(Drawn(main_sheet, 0, wave0.top, explosion.right, explosion.bottom, kSheetBackground),
            0);
  // The score and gear cells reach down to y 962, where the shield ring's region begins.
  const int digits_right = sheet::kGlyphWidth * sheet::kDigitCount;
  // Checks one strip across all the digit cells, from the end of the strokes to the bottom of the
  // cells, so nothing drawn there can appear under a score digit.
  EXPECT_EQ(Drawn(main_sheet, 0, sheet::kDigitStrokeBottom, digits_right,
                  sheet::kScoreGlyphs.Cell(0).bottom, kSheetBackground),
            0);
  for (int k = 0; k < sheet::kDigitCount; ++k) {
    const gfx::Rect cell = sheet::kScoreGlyphs.Cell(k);
    // The stroke limits are rows of the sheet, not offsets within a cell. Each digit must have
    // pixels between them, so blank glyphs cannot pass on the strength of the empty strip above.
    EXPECT_GT(Drawn(main_sheet, cell.left, sheet::kDigitStrokeTop, cell.right,
                    sheet::kDigitStrokeBottom, kSheetBackground),
              0)
        << "digit " << k;
  }
  // The debris rows shrink to nothing: the last cell of each is empty.
  for (const Cells& c : kSheetCells) {
    if (std::strncmp(c.what, "debris", 6) != 0) continue;
    const gfx::Rect r = c.grid.Cell(c.grid.count - 1);
    EXPECT_EQ(Drawn(main_sheet, r.left, r.top, r.right, r.bottom, kSheetBackground), 0) << c.what;
  }
}

TEST(Catalogue, BirthStripCellsKeepBlackCorners) {
  const gfx::Bitmap strip = Load(AssetId::kBirthStrip).bitmap;
  ASSERT_EQ(strip.height(), sheet::kBirthStripHeight);
  for (int k = 0; k < sheet::kBirthCells.count; ++k) {
    const gfx::Rect r = sheet::kBirthCells.Cell(k);
    // Black is both the corner colour and the colour that counts as undrawn here, so each cell
    // needs a black bottom left pixel and at least one pixel that is not black.
    EXPECT_EQ(strip.Pixel(r.left, r.bottom - 1), gfx::kBlack) << "cell " << k;
    EXPECT_GT(Drawn(strip, r.left, r.top, r.right, r.bottom, gfx::kBlack), 0) << "cell " << k;
  }
}

// Bits per sample, read from the "fmt " chunk (the reader expands 8-bit to 16).
int BitsPerSample(std::span<const std::uint8_t> wav) {
  const base::ByteReader bytes(wav);
  // Chunks start after the 12 bytes of the RIFF header, and the loop runs only while a whole
  // 8-byte chunk header is left.
  for (std::uint64_t pos = 12; bytes.Has(pos, 8);) {
    const std::uint32_t size = bytes.U32(pos + 4);
    // The bit depth is at offset 14 of the chunk's body. A "fmt " chunk without 16 bytes of body
    // is passed over like any other chunk.
    if (bytes.IsTag(pos, "fmt ") && bytes.Has(pos + 8, 16)) return bytes.U16(pos + 8 + 14);
    // Chunks are padded to an even length, so a size of 5 moves on by 8 + 5 + 1 = 14. The sum is
    // done in 64 bits, so a size near the 32-bit limit cannot wrap and send the loop backwards.
    pos += 8 + std::uint64_t{size} + (size & 1);
  }
  // No row of the table expects 0 bits, so a file without a usable format chunk fails the
  // comparison.
  return 0;
}

TEST(Catalogue, SoundsHaveTheirFormatsAndLengths) {
  struct Expect {
    int rate, bits;
    double seconds;
  };
  const Expect sounds[9] = {{11025, 16, 1.10}, {11025, 16, 3.02}, {11025, 16, 2.46},
                            {11025, 8, 3.16},  {11025, 8, 1.00},  {11025, 8, 0.76},
                            {11025, 8, 1.35},  {22050, 8, 0.89},  {22050, 16, 1.92}};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE("sound " + std::to_string(i));
    // The table is matched by position, so the nine sound ids must be consecutive from kSound0 and
    // in the table's order.
    const auto data = scene::AssetData(static_cast<AssetId>(static_cast<int>(AssetId::kSound0) + i));
    const audio::WavResult r = audio::ReadWav(data);
    // Ends the whole test, so the sounds after an unreadable one are not checked in that run.
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().sample_rate, sounds[i].rate);
    EXPECT_EQ(BitsPerSample(data), sounds[i].bits);
    const double seconds = static_cast<double>(r.value().samples.size()) / r.value().sample_rate;
    // The tolerance is 3 percent of the length: 1.10 s may be off by 0.033 s.
    EXPECT_NEAR(seconds, sounds[i].seconds, sounds[i].seconds * 0.03);
    int peak = 0;
    for (std::int16_t s : r.value().samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 3000) << "silent";
  }
}

}  // namespace
}  // namespace vorn
