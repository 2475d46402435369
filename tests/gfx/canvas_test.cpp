// Pixel checks of the canvas on tiny bitmaps. The full comparison with GDI itself is
// tests/platform/win32/gdi_compare_test.cpp; these pin the behaviours the scene leans on.
#include "gfx/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/wide_line.h"

namespace vorn::gfx {
namespace {

// Renders a bitmap as rows of characters: '.' for black, '#' for anything else.
std::string Picture(const Bitmap& b) {
  std::string out;
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) out += b.Pixel(x, y) == kBlack ? '.' : '#';
    out += '\n';
  }
  return out;
}

TEST(Bitmap, ResizeKeepsOverlapAndBlackensTheRest) {
  Bitmap b(2, 2, Rgb(5, 5, 5));
  b.Resize(3, 1);
  ASSERT_EQ(b.width(), 3);
  ASSERT_EQ(b.height(), 1);
  EXPECT_EQ(b.Pixel(0, 0), Rgb(5, 5, 5));
  EXPECT_EQ(b.Pixel(1, 0), Rgb(5, 5, 5));
  EXPECT_EQ(b.Pixel(2, 0), kBlack);
  b.Resize(-4, 7);
  EXPECT_TRUE(b.empty());
}

TEST(Canvas, FillRectExcludesRightAndBottomAndClips) {
  Bitmap b(6, 4);
  Canvas c(b);
  c.FillRect({-3, 1, 2, 3}, kRed);
  c.FillRect({4, 2, 60, 60}, kRed);
  EXPECT_EQ(Picture(b),
            "......\n"
            "##....\n"
            "##..##\n"
            "....##\n");
}

TEST(Canvas, CopyRectDoublesEveryPixelWhenEnlargingTwice) {
  Bitmap src(2, 2);
  src.SetPixel(0, 0, Rgb(1, 0, 0));
  src.SetPixel(1, 0, Rgb(2, 0, 0));
  src.SetPixel(0, 1, Rgb(3, 0, 0));
  src.SetPixel(1, 1, Rgb(4, 0, 0));
  Bitmap dst(5, 5);
  Canvas(dst).CopyRect({1, 1, 5, 5}, src, {0, 0, 2, 2});
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(dst.Pixel(x + 1, y + 1), src.Pixel(x / 2, y / 2)) << x << "," << y;
    }
  }
  EXPECT_EQ(dst.Pixel(0, 0), kBlack);
}

TEST(Canvas, CopyRectHalvingKeepsOnePixelOfEachPair) {
  // Across, the right pixel of each pair survives; down, the top one (as GDI does).
  Bitmap src(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.SetPixel(x, y, static_cast<Color>(10 * y + x + 1));
  Bitmap dst(2, 2);
  Canvas(dst).CopyRect({0, 0, 2, 2}, src, {0, 0, 4, 4});
  EXPECT_EQ(dst.Pixel(0, 0), src.Pixel(1, 0));
  EXPECT_EQ(dst.Pixel(1, 0), src.Pixel(3, 0));
  EXPECT_EQ(dst.Pixel(0, 1), src.Pixel(1, 2));
  EXPECT_EQ(dst.Pixel(1, 1), src.Pixel(3, 2));
}

TEST(Canvas, StretchedCopyTakesOneSourceColumnPerColumnAndOneRowPerRow) {
  // Each source pixel holds its column in red and its row in green: whatever the scale,
  // pixel (x, y) of the copy must be source column of (x, 0) and source row of (0, y), and
  // the rows and columns taken must never go back.
  Bitmap src(7, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) src.SetPixel(x, y, Rgb(x + 1, y + 1, 0));
  }
  const auto column = [](Color c) { return static_cast<int>(Red(c)); };
  const auto row = [](Color c) { return static_cast<int>(Green(c)); };
  for (const Rect& to : std::vector<Rect>{{0, 0, 16, 11},
                                          {0, 0, 7, 11},
                                          {0, 0, 3, 13},
                                          {0, 0, 16, 2},
                                          {0, 0, 7, 3},
                                          {0, 0, 5, 5}}) {
    Bitmap dst(to.Width(), to.Height());
    Canvas(dst).CopyRect(to, src, {0, 0, 7, 5});
    for (int y = 0; y < dst.height(); ++y) {
      for (int x = 0; x < dst.width(); ++x) {
        const Color c = dst.Pixel(x, y);
        ASSERT_EQ(column(c), column(dst.Pixel(x, 0))) << x << "," << y;
        ASSERT_EQ(row(c), row(dst.Pixel(0, y))) << x << "," << y;
        ASSERT_GE(column(c), 1);
        ASSERT_GE(row(c), 1);
        if (x > 0) {
          ASSERT_GE(column(c), column(dst.Pixel(x - 1, y)));
        }
        if (y > 0) {
          ASSERT_GE(row(c), row(dst.Pixel(x, y - 1)));
        }
      }
    }
  }
}

TEST(Canvas, StretchedCopyLeavesAloneWhatFallsOutsideTheSource) {
  // The same copy from a source with a wide sentinel border, where nothing falls outside:
  // every pixel that took the sentinel there must keep its old colour here, and every
  // other pixel must match.
  constexpr int kBorder = 40;
  constexpr Color kSentinel = Rgb(255, 0, 255);
  constexpr Color kOld = Rgb(9, 9, 9);
  Bitmap src(7, 5);
  Bitmap padded(7 + 2 * kBorder, 5 + 2 * kBorder, kSentinel);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      src.SetPixel(x, y, Rgb(x + 1, y + 1, 0));
      padded.SetPixel(x + kBorder, y + kBorder, Rgb(x + 1, y + 1, 0));
    }
  }
  const std::vector<Rect> froms = {{0, 0, 7, 5},    {-3, 0, 7, 5}, {2, -2, 9, 4},
                                   {-4, -4, 11, 9}, {5, 1, 12, 3}, {-9, 0, -2, 5}};
  const std::vector<Rect> tos = {{0, 0, 3, 2},   {1, 1, 16, 11}, {-5, 2, 9, 6},
                                 {4, -3, 20, 8}, {0, 0, 1, 1},   {2, 3, 9, 4}};
  for (const Rect& from : froms) {
    for (const Rect& to : tos) {
      if (from.Width() == to.Width() && from.Height() == to.Height()) continue;
      Bitmap got(14, 10, kOld);
      Canvas(got).CopyRect(to, src, from);
      Bitmap want(14, 10, kOld);
      Canvas(want).CopyRect(
          to, padded,
          {from.left + kBorder, from.top + kBorder, from.right + kBorder, from.bottom + kBorder});
      for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 14; ++x) {
          const Color expected = want.Pixel(x, y) == kSentinel ? kOld : want.Pixel(x, y);
          ASSERT_EQ(got.Pixel(x, y), expected)
              << "(" << x << ", " << y << ") from " << from.left << "," << from.top << ","
              << from.right << "," << from.bottom << " to " << to.left << "," << to.top << ","
              << to.right << "," << to.bottom;
        }
      }
    }
  }
}

TEST(Canvas, DrawTransparentLeavesOutTheBottomLeftColour) {
  const Color key = Rgb(1, 1, 1);
  Bitmap sprite(3, 3, key);
  sprite.SetPixel(1, 0, kRed);
  sprite.SetPixel(1, 1, kRed);
  sprite.SetPixel(2, 1, kRed);
  Bitmap dst(4, 4);
  Canvas(dst).DrawTransparent(2, 1, sprite);  // partly off the right edge
  EXPECT_EQ(Picture(dst),
            "....\n"
            "...#\n"
            "...#\n"
            "....\n");
  // Drawn opaque, the key colour lands too.
  Bitmap opaque(4, 4);
  Canvas(opaque).Draw(0, 0, sprite);
  EXPECT_EQ(opaque.Pixel(0, 2), key);
}

TEST(Canvas, OnePixelLineLeavesOutItsLastPoint) {
  Bitmap b(8, 4);
  Canvas c(b);
  c.pen = {kRed, 1};
  c.MoveTo(1, 1);
  c.LineTo(6, 1);
  c.MoveTo(1, 3);
  c.LineTo(1, 3);  // a line to its own start draws nothing
  EXPECT_EQ(Picture(b),
            "........\n"
            ".#####..\n"
            "........\n"
            "........\n");
  EXPECT_EQ(c.PenPosition(), (Point{1, 3}));
}

TEST(Canvas, WidePenIsCentredWithRoundEnds) {
  // The status panel's 4-pixel bar and a shot's 3-pixel streak.
  Bitmap b(12, 10);
  Canvas c(b);
  c.pen = {kYellow, 4};
  c.MoveTo(2, 2);
  c.LineTo(8, 2);
  c.pen = {kRed, 3};
  c.MoveTo(2, 7);
  c.LineTo(8, 7);
  EXPECT_EQ(Picture(b),
            ".########...\n"
            "##########..\n"
            "##########..\n"
            ".########...\n"
            "............\n"
            "............\n"
            "..#######...\n"
            ".#########..\n"
            "..#######...\n"
            "............\n");
  EXPECT_EQ(b.Pixel(0, 1), kYellow);
}

TEST(Canvas, WideLineRunningLeftOutOfTheBitmapIsClipped) {
  // A health bar of -777 runs from x 0 to far left: only its start survives.
  Bitmap b(6, 6);
  Canvas c(b);
  c.pen = {kRed, 4};
  c.MoveTo(0, 3);
  c.LineTo(-1243, 3);
  EXPECT_EQ(Picture(b),
            "......\n"
            "#.....\n"
            "##....\n"
            "##....\n"
            "#.....\n"
            "......\n");
}

TEST(Canvas, LevelAndUprightWideLinesCoverWhatTheGeneralRasteriserCovers) {
  // Every width up to past the tabulated caps, every direction, lengths from a dot to
  // longer than the bitmap, end points inside, on and beyond every edge.
  const std::vector<int> spots = {-30, -6, -3, -2, -1, 0, 1, 2, 5, 8, 11, 12, 13, 14, 17, 40};
  const std::vector<int> lengths = {0, 1, 2, 3, 4, 7, 9, 16, 60};
  const Color background = kBlack;
  int compared = 0;
  int drawn = 0;
  for (int width = 2; width <= 12; ++width) {
    for (int x : spots) {
      for (int y : spots) {
        for (int length : lengths) {
          const Point from{x, y};
          for (const Point to : {Point{x + length, y}, Point{x - length, y}, Point{x, y + length},
                                 Point{x, y - length}}) {
            Bitmap fast(14, 13, background);
            Canvas c(fast);
            c.pen = {kYellow, width};
            c.MoveTo(from.x, from.y);
            c.LineTo(to.x, to.y);
            Bitmap general(14, 13, background);
            RasteriseWideLine(general, kYellow, width, from, to);
            const Color* f = fast.Row(0);
            const Color* g = general.Row(0);
            const int size = fast.width() * fast.height();
            ASSERT_TRUE(std::equal(f, f + size, g))
                << "width " << width << " from " << from.x << "," << from.y << " to " << to.x << ","
                << to.y << "\n"
                << Picture(fast) << "\n"
                << Picture(general);
            ++compared;
            if (std::find(f, f + size, kYellow) != f + size) ++drawn;
          }
        }
      }
    }
  }
  // The table reaches both lines that land in the bitmap and lines that miss it.
  EXPECT_GT(drawn, compared / 4);
  EXPECT_LT(drawn, compared);
}

}  // namespace
}  // namespace vorn::gfx
