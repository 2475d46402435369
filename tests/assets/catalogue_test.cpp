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

namespace vorn {
namespace {

using gfx::Color;
using gfx::Rgb;
using scene::AssetId;

constexpr Color kSheetBackground = Rgb(1, 1, 1);

gfx::BmpImage Load(AssetId id) {
  const auto data = scene::AssetData(id);
  EXPECT_FALSE(data.empty()) << "asset " << static_cast<int>(id) << " is not embedded";
  gfx::BmpReadResult r = gfx::ReadBmp(data);
  EXPECT_TRUE(r.ok()) << r.error();
  return r.value();
}

std::vector<Color> Palette332() {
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
      {AssetId::kMainSheet, 384, 1344, false, kSheetBackground},
      {AssetId::kBirthStrip, 230, 2295, true, gfx::kBlack},
      {AssetId::kBackground, 800, 600, true, gfx::kBlack},
      {AssetId::kTitle, 480, 240, true, gfx::kBlack},
  };
  for (const Expect& e : pictures) {
    SCOPED_TRACE(static_cast<int>(e.id));
    const gfx::BmpImage img = Load(e.id);
    EXPECT_EQ(img.bitmap.width(), e.width);
    EXPECT_EQ(img.bitmap.height(), e.height);
    EXPECT_EQ(img.bits_per_pixel, 8);
    if (e.palette332) {
      EXPECT_EQ(img.palette, Palette332());
    } else {
      EXPECT_LE(img.palette.size(), 256u);
      EXPECT_NE(std::find(img.palette.begin(), img.palette.end(), kSheetBackground),
                img.palette.end());
    }
    if (e.id != AssetId::kBackground) {
      EXPECT_EQ(img.bitmap.Pixel(0, e.height - 1), e.corner);
    }
  }
}

// A region of cells: `count` cells of w x h, `columns` per row, the first row at `top`.
struct Cells {
  const char* what;
  int top, w, h, columns, count;
};

const Cells kSheetCells[] = {
    {"ship", 0, 64, 64, 6, 36},          {"asteroid", 384, 64, 64, 6, 36},
    {"fragment 1", 768, 32, 32, 12, 12}, {"fragment 2", 800, 32, 32, 12, 12},
    {"fragment 3", 832, 32, 32, 12, 12}, {"splinter", 864, 16, 16, 24, 24},
    {"explosion", 880, 64, 64, 6, 6},    {"debris 1", 1088, 64, 64, 6, 6},
    {"debris 2", 1152, 64, 64, 6, 6},    {"debris 3", 1216, 32, 32, 12, 12},
    {"debris 4", 1248, 32, 32, 12, 12},
};

int Drawn(const gfx::Bitmap& b, int left, int top, int right, int bottom, Color background) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += b.Pixel(x, y) != background;
  return n;
}

TEST(Catalogue, EverySheetCellIsDrawnOnTheBackgroundColour) {
  const gfx::BmpImage img = Load(AssetId::kMainSheet);
  const gfx::Bitmap& sheet = img.bitmap;
  ASSERT_EQ(sheet.height(), 1344);
  for (const Cells& c : kSheetCells) {
    for (int f = 0; f < c.count; ++f) {
      const int left = (f % c.columns) * c.w;
      const int top = c.top + (f / c.columns) * c.h;
      EXPECT_EQ(sheet.Pixel(left, top + c.h - 1), kSheetBackground) << c.what << " cell " << f;
      const bool last_debris = std::strncmp(c.what, "debris", 6) == 0 && f == c.count - 1;
      if (!last_debris) {
        EXPECT_GT(Drawn(sheet, left, top, left + c.w, top + c.h, kSheetBackground), 0)
            << c.what << " cell " << f << " is empty";
      }
    }
  }
  // Single pictures: cards, labels, ring, banner.
  const gfx::Rect singles[] = {{0, 959, 70, 1029},    {70, 970, 370, 1015},  {0, 1032, 192, 1086},
                               {192, 1032, 320, 1086}, {0, 1309, 127, 1339}, {127, 1311, 320, 1341},
                               {164, 942, 240, 958}};
  for (const gfx::Rect& r : singles) {
    EXPECT_GT(Drawn(sheet, r.left, r.top, r.right, r.bottom, kSheetBackground), 0)
        << "(" << r.left << "," << r.top << ") is empty";
  }
}

TEST(Catalogue, PanelCellsCutFromTheSheetShowOnlyTheirGlyphs) {
  const gfx::Bitmap sheet = Load(AssetId::kMainSheet).bitmap;
  ASSERT_EQ(sheet.height(), 1344);
  // The wave cells are cut from y 938, so the explosion row's bottom rows show in them.
  EXPECT_EQ(Drawn(sheet, 0, 938, 384, 944, kSheetBackground), 0);
  // The score and gear cells reach down to y 962, where the shield ring's region begins.
  EXPECT_EQ(Drawn(sheet, 0, 955, 160, 962, kSheetBackground), 0);
  for (int k = 0; k < 10; ++k) {
    EXPECT_GT(Drawn(sheet, 16 * k, 944, 16 * k + 16, 955, kSheetBackground), 0) << "digit " << k;
  }
  // The debris rows shrink to nothing: the last cell of each is empty.
  for (const Cells& c : kSheetCells) {
    if (std::strncmp(c.what, "debris", 6) != 0) continue;
    const int left = (c.count - 1) * c.w;
    EXPECT_EQ(Drawn(sheet, left, c.top, left + c.w, c.top + c.h, kSheetBackground), 0) << c.what;
  }
}

TEST(Catalogue, BirthStripCellsKeepBlackCorners) {
  const gfx::Bitmap strip = Load(AssetId::kBirthStrip).bitmap;
  ASSERT_EQ(strip.height(), 2295);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(strip.Pixel(0, 255 * k + 254), gfx::kBlack) << "cell " << k;
    EXPECT_GT(Drawn(strip, 0, 255 * k, 230, 255 * k + 255, gfx::kBlack), 0) << "cell " << k;
  }
}

// Bits per sample, read from the "fmt " chunk (the reader expands 8-bit to 16).
int BitsPerSample(std::span<const std::uint8_t> wav) {
  const base::ByteReader bytes(wav);
  for (std::uint64_t pos = 12; bytes.Has(pos, 8);) {
    const std::uint32_t size = bytes.U32(pos + 4);
    if (bytes.IsTag(pos, "fmt ") && bytes.Has(pos + 8, 16)) return bytes.U16(pos + 8 + 14);
    pos += 8 + std::uint64_t{size} + (size & 1);
  }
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
    const auto data = scene::AssetData(static_cast<AssetId>(static_cast<int>(AssetId::kSound0) + i));
    const audio::WavResult r = audio::ReadWav(data);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().sample_rate, sounds[i].rate);
    EXPECT_EQ(BitsPerSample(data), sounds[i].bits);
    const double seconds = static_cast<double>(r.value().samples.size()) / r.value().sample_rate;
    EXPECT_NEAR(seconds, sounds[i].seconds, sounds[i].seconds * 0.03);
    int peak = 0;
    for (std::int16_t s : r.value().samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 3000) << "silent";
  }
}

}  // namespace
}  // namespace vorn
