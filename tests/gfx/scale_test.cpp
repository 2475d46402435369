#include "gfx/scale.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/canvas.h"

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

// ScaledReach: a scaled picture repainted only where a change reaches must come out as the
// whole picture scaled afresh, pixel for pixel, at every factor, enlarging and shrinking,
// nearest pixel and bilinear.
struct ReachCase {
  const char* name;
  int src_w, src_h;  // the picture
  Rect dest;         // where it is scaled to, in a target of dest.right x dest.bottom
  bool smooth;
};

// The picture scaled whole into dest, as the hosts' scalers do.
void ScaleWhole(Bitmap& target, const Rect& dest, const Bitmap& picture, bool smooth) {
  if (smooth) {
    ScaleSmooth(target, dest, picture);
  } else {
    Canvas(target).CopyRect(dest, picture, {0, 0, picture.width(), picture.height()});
  }
}

TEST(ScaledReachTest, RepaintingOnlyTheReachMatchesAFreshScaleAtEveryFactor) {
  std::vector<ReachCase> cases;
  // "Sharp" is a whole factor by nearest pixel, "Fill" bilinear at any factor: 1 to 8, with
  // the fractional factors of real outputs between them (1920 / 800 = 2.4, 3840 / 800 =
  // 4.8, 7680 / 800 = 9.6 shown smaller) and shrinking below 1.
  for (int k = 1; k <= 8; ++k) {
    cases.push_back({"sharp", 12, 9, {3, 2, 3 + 12 * k, 2 + 9 * k}, false});
    cases.push_back({"fill", 12, 9, {3, 2, 3 + 12 * k, 2 + 9 * k}, true});
    cases.push_back({"fill fractional", 10, 7, {1, 0, 1 + 10 * k + 3, 7 * k + 2}, true});
    cases.push_back({"nearest fractional", 10, 7, {0, 1, 10 * k + 7, 1 + 7 * k + 5}, false});
  }
  cases.push_back({"fill 2.4", 20, 15, {0, 0, 48, 36}, true});
  cases.push_back({"fill 3.6", 20, 15, {2, 1, 74, 55}, true});
  cases.push_back({"fill 7.3", 10, 8, {0, 0, 73, 58}, true});
  cases.push_back({"fill shrinking", 30, 24, {1, 1, 18, 15}, true});
  cases.push_back({"nearest shrinking", 30, 24, {1, 1, 18, 15}, false});

  // Changes of every kind: single pixels at the corners and inside, rows, columns, blocks.
  const std::vector<Rect> changes = {{0, 0, 1, 1},  {4, 3, 5, 4}, {9, 6, 10, 7}, {2, 2, 6, 5},
                                     {0, 3, 10, 4}, {5, 0, 6, 7}, {1, 1, 9, 6}};
  for (const ReachCase& c : cases) {
    const Bitmap before = Ramp(c.src_w, c.src_h);
    Bitmap shown(c.dest.right + 2, c.dest.bottom + 2, Rgb(7, 7, 7));
    ScaleWhole(shown, c.dest, before, c.smooth);
    for (const Rect& change : changes) {
      Bitmap after = before;
      for (int y = change.top; y < change.bottom; ++y) {
        for (int x = change.left; x < change.right; ++x) {
          after.SetPixel(x, y, Rgb(255, static_cast<std::uint8_t>(x * 20), 0));
        }
      }
      Bitmap fresh(shown.width(), shown.height(), Rgb(7, 7, 7));
      ScaleWhole(fresh, c.dest, after, c.smooth);
      // The host's repaint: only the reach is painted anew, from the new picture.
      const Rect reach = ScaledReach(change, c.src_w, c.src_h, c.dest, c.smooth);
      EXPECT_TRUE(Contains(c.dest, reach));
      Bitmap repainted = shown;
      for (int y = reach.top; y < reach.bottom; ++y) {
        for (int x = reach.left; x < reach.right; ++x) repainted.SetPixel(x, y, fresh.Pixel(x, y));
      }
      int differ = 0;
      for (int y = 0; y < fresh.height(); ++y) {
        for (int x = 0; x < fresh.width(); ++x)
          differ += repainted.Pixel(x, y) != fresh.Pixel(x, y);
      }
      const std::string what = std::string(c.name) + " " + std::to_string(c.src_w) + "x" +
                               std::to_string(c.src_h) + " to " + std::to_string(c.dest.Width()) +
                               "x" + std::to_string(c.dest.Height()) + ", change at " +
                               std::to_string(change.left) + "," + std::to_string(change.top);
      EXPECT_EQ(differ, 0) << what;
      // ... and the reach stays near the change: at most the change scaled, a pixel and a
      // half of the picture's and two of the target's on each side.
      const double fx = static_cast<double>(c.dest.Width()) / c.src_w;
      const double fy = static_cast<double>(c.dest.Height()) / c.src_h;
      EXPECT_LE(reach.Width(), (change.Width() + 3) * fx + 4) << what;
      EXPECT_LE(reach.Height(), (change.Height() + 3) * fy + 4) << what;
    }
  }
}

TEST(ScaledReachTest, NothingChangedReachesNothing) {
  EXPECT_TRUE(Empty(ScaledReach({3, 3, 3, 5}, 10, 10, {0, 0, 40, 40}, true)));
  EXPECT_TRUE(Empty(ScaledReach({20, 20, 25, 25}, 10, 10, {0, 0, 40, 40}, false)));
  EXPECT_TRUE(Empty(ScaledReach({0, 0, 5, 5}, 10, 10, {4, 4, 4, 40}, true)));
  // A change partly outside the picture reaches only as far as the picture is shown.
  EXPECT_EQ(ScaledReach({-5, -5, 20, 20}, 10, 10, {10, 20, 50, 60}, true), (Rect{10, 20, 50, 60}));
}

}  // namespace
}  // namespace vorn::gfx
