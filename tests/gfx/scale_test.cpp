#include "gfx/scale.h"

#include <gtest/gtest.h>

namespace vorn::gfx {
namespace {

Bitmap Ramp(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      b.SetPixel(x, y,
                 Rgb(static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 40),
                     static_cast<std::uint8_t>(200 - x * 10 - y * 10)));
    }
  }
  return b;
}

TEST(ScaleSmoothTest, TheSameSizeIsAnExactCopy) {
  const Bitmap src = Ramp(5, 4);
  Bitmap target(7, 6, Rgb(9, 9, 9));
  ScaleSmooth(target, {1, 2, 6, 6}, src);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(target.Pixel(x + 1, y + 2), src.Pixel(x, y));
  }
  EXPECT_EQ(target.Pixel(0, 0), Rgb(9, 9, 9));  // outside the rectangle: untouched
  EXPECT_EQ(target.Pixel(6, 5), Rgb(9, 9, 9));
}

TEST(ScaleSmoothTest, EnlargingBlendsNeighboursAndKeepsTheEdges) {
  // Two pixels, black and white, doubled to four: the outer pixels keep the edge colours
  // (the edge is repeated, not faded), the inner ones are a quarter and three quarters.
  Bitmap src(2, 1);
  src.SetPixel(0, 0, kBlack);
  src.SetPixel(1, 0, Rgb(255, 255, 255));
  Bitmap target(4, 2);
  ScaleSmooth(target, {0, 0, 4, 2}, src);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(target.Pixel(0, y), kBlack);
    EXPECT_EQ(target.Pixel(1, y), Rgb(63, 63, 63));
    EXPECT_EQ(target.Pixel(2, y), Rgb(191, 191, 191));
    EXPECT_EQ(target.Pixel(3, y), Rgb(255, 255, 255));
  }
}

TEST(ScaleSmoothTest, ChannelsBlendApart) {
  Bitmap src(2, 1);
  src.SetPixel(0, 0, Rgb(255, 0, 0));
  src.SetPixel(1, 0, Rgb(0, 0, 255));
  Bitmap target(3, 1);
  ScaleSmooth(target, {0, 0, 3, 1}, src);
  // The middle pixel's centre falls exactly between the two.
  EXPECT_EQ(target.Pixel(1, 0), Rgb(127, 0, 127));
}

TEST(ScaleSmoothTest, ClipsToTheTargetAndIgnoresEmptyInput) {
  const Bitmap src = Ramp(4, 4);
  Bitmap whole(8, 8);
  ScaleSmooth(whole, {0, 0, 8, 8}, src);
  // The same scaling, drawn shifted so that half falls outside: the visible part matches.
  Bitmap part(4, 4);
  ScaleSmooth(part, {-4, -4, 4, 4}, src);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(part.Pixel(x, y), whole.Pixel(x + 4, y + 4));
  }
  Bitmap untouched(3, 3, Rgb(1, 2, 3));
  ScaleSmooth(untouched, {0, 0, 3, 3}, Bitmap());
  ScaleSmooth(untouched, {2, 2, 2, 5}, src);
  ScaleSmooth(untouched, {5, 5, 9, 9}, src);
  for (Color c : untouched.Pixels()) EXPECT_EQ(c, Rgb(1, 2, 3));
}

}  // namespace
}  // namespace vorn::gfx
