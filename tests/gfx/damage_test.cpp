/*
 * Checks that the rectangles a canvas reports to its draw watcher cover the pixels it then
 * changes. The parameterised test runs each listed operation with a recorder attached, compares
 * the bitmap with an untouched copy and looks up each difference in the recorded rectangles. Two
 * further tests pin the exact rectangle of a level bar and the times when nothing is reported. The
 * last works on the list alone, to show what it drops and how it folds. A recorder must be
 * attached before drawing, because earlier draws leave no trace in it.
 */
#include "gfx/damage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"

namespace vorn::gfx {
namespace {

// Lists what the canvas tells its watcher each operation may change, as the restorer does.
struct DamageRecorder final : DrawWatcher {
  DamageList list;
  // Returning true lets the drawing go ahead, which the parameterised test needs, as it also fails
  // when no pixel changes.
  bool BeforeDraw(const Rect& r, const DrawOperation&) override {
    list.Add(r);
    return true;
  }
};

// Right and bottom are exclusive, as in FillRect: {3, 4, 10, 12} holds x 3 to 9 and y 4 to 11.
bool Inside(int x, int y, const Rect& r) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

struct Operation {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  std::string name;
  std::function<void(Canvas&)> draw;
};

// Every pixel an operation changes lies in a rectangle it reports, and every reported
// rectangle lies inside the bitmap.
class CanvasDamage : public ::testing::TestWithParam<Operation> {};

TEST_P(CanvasDamage, ReportsEveryPixelItChanges) {
  // No operation in the table paints this colour. One that did would look unchanged in the
  // comparison below.
  const Color ground = Rgb(9, 9, 9);
  Bitmap before(40, 30, ground);
  Bitmap after = before;
  Canvas canvas(after);
  DamageRecorder recorder;
  const DamageList& damage = recorder.list;
  canvas.WatchDraws(&recorder);
  GetParam().draw(canvas);

  int changed = 0;
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      if (after.Pixel(x, y) == before.Pixel(x, y)) continue;
      ++changed;
      // One rectangle holding the pixel is enough; the reported rectangles may overlap.
      bool covered = false;
      for (const Rect& r : damage.rects()) covered = covered || Inside(x, y, r);
      EXPECT_TRUE(covered) << "(" << x << ", " << y << ")";
    }
  }
  // Without this, an operation that drew nothing would pass, as there would be no pixel to look
  // up.
  EXPECT_GT(changed, 0) << "the operation should draw something here";
  for (const Rect& r : damage.rects()) {
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, 40);
    EXPECT_LE(r.bottom, 30);
  }
}

Bitmap Sprite() {
  Bitmap s(8, 6, Rgb(200, 0, 0));
  // DrawTransparent takes its key from the bottom-left pixel, here (0, 5). The same colour at (3,
  // 2) makes a hole inside the sprite.
  s.SetPixel(0, 5, Rgb(1, 1, 1));  // the transparent colour
  s.SetPixel(3, 2, Rgb(1, 1, 1));
  return s;
}

// Width 1 gives the cosmetic line, so the one helper serves both kinds. The canvas keeps the pen
// and position afterwards.
void WideLine(Canvas& c, int width, Point a, Point b) {
  c.pen = {Rgb(0, 255, 0), width};
  c.MoveTo(a.x, a.y);
  c.LineTo(b.x, b.y);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, CanvasDamage,
    ::testing::Values(Operation{"fill",
                                [](Canvas& c) {
                                  c.FillRect({3, 4, 10, 12}, kRed);
                                }},
                      Operation{"fill_swapped_corners",
                                [](Canvas& c) {
                                  // Left exceeds right and top exceeds bottom, yet the fill must
                                  // still paint and report a rectangle that holds its pixels.
                                  c.FillRect({10, 12, 3, 4}, kRed);
                                }},
                      Operation{"fill_off_the_edge",
                                [](Canvas& c) {
                                  c.FillRect({-5, 20, 50, 40}, kRed);
                                }},
                      Operation{"copy", [](Canvas& c) { c.Draw(30, 25, Sprite()); }},
                      Operation{"copy_enlarged",
                                [](Canvas& c) {
                                  // Three times the size, 24 by 18, with the first three columns
                                  // off the left edge.
                                  c.CopyRect({-3, 2, 21, 20}, Sprite(), {0, 0, 8, 6});
                                }},
                      Operation{"copy_shrunk",
                                [](Canvas& c) {
                                  c.CopyRect({5, 5, 9, 8}, Sprite(), {0, 0, 8, 6});
                                }},
                      Operation{"transparent",
                                [](Canvas& c) { c.DrawTransparent(-2, -1, Sprite()); }},
                      Operation{"cosmetic_line",
                                [](Canvas& c) {
                                  WideLine(c, 1, {2, 28}, {37, 1});
                                }},
                      Operation{"wide_line",
                                [](Canvas& c) {
                                  WideLine(c, 4, {5, 5}, {33, 22});
                                }},
                      Operation{"level_wide_line",
                                [](Canvas& c) {
                                  WideLine(c, 5, {3, 7}, {30, 7});
                                }},
                      Operation{"upright_wide_line",
                                [](Canvas& c) {
                                  WideLine(c, 4, {12, 25}, {12, 2});
                                }},
                      Operation{"level_cosmetic_line",
                                [](Canvas& c) {
                                  WideLine(c, 1, {30, 3}, {2, 3});
                                }},
                      Operation{"bar_into_the_left_edge",
                                [](Canvas& c) {
                                  // Only the round end at x 0 reaches the bitmap, so the report
                                  // must be cut to that edge.
                                  WideLine(c, 4, {0, 10}, {-1243, 10});
                                }},
                      Operation{"pen_dot",
                                [](Canvas& c) {
                                  // A wide pen paints a dot where a one-pixel line to its own
                                  // start draws nothing. This one sits on the last pixel, so part
                                  // of it is clipped.
                                  WideLine(c, 6, {39, 29}, {39, 29});
                                }}),
    [](const ::testing::TestParamInfo<Operation>& info) { return info.param.name; });

TEST(CanvasDamage, ALevelBarReportsOnlyItsOwnRows) {
  // The status panel's bar, four pixels wide on row 30: rows 28 to 31, as drawn.
  Bitmap b(200, 60);
  Canvas canvas(b);
  DamageRecorder recorder;
  const DamageList& damage = recorder.list;
  canvas.WatchDraws(&recorder);
  WideLine(canvas, 4, {0, 30}, {100, 30});
  ASSERT_EQ(damage.rects().size(), 1u);
  // The pen reaches two pixels around the line: rows 30 - 2 to 30 + 2, right edge 100 + 2, and
  // left edge -2 clipped to 0.
  EXPECT_EQ(damage.rects()[0], (Rect{0, 28, 102, 32}));
}

TEST(CanvasDamage, NothingIsReportedWithoutTrackingOrOutsideTheBitmap) {
  Bitmap b(10, 10);
  Canvas canvas(b);
  DamageRecorder recorder;
  const DamageList& damage = recorder.list;
  canvas.FillRect({0, 0, 5, 5}, kRed);  // before watching
  canvas.WatchDraws(&recorder);
  canvas.FillRect({20, 20, 30, 30}, kRed);
  // The sprite is 8 wide, so it ends at x -42, wholly outside.
  canvas.Draw(-50, 0, Sprite());
  EXPECT_TRUE(damage.empty());
  canvas.FillRect({1, 1, 2, 2}, kRed);
  canvas.WatchDraws(nullptr);
  canvas.FillRect({3, 3, 4, 4}, kRed);
  ASSERT_EQ(damage.rects().size(), 1u);
  EXPECT_EQ(damage.rects()[0], (Rect{1, 1, 2, 2}));
}

TEST(DamageList, SkipsEmptyAndRepeatedRectanglesAndFoldsWhenFull) {
  DamageList list;
  list.Add({5, 5, 5, 9});
  // Right is less than left, which counts as empty just like the zero width above.
  list.Add({5, 5, 2, 9});
  EXPECT_TRUE(list.empty());
  list.Add({0, 0, 10, 10});
  list.Add({2, 2, 4, 4});  // inside the last one
  EXPECT_EQ(list.rects().size(), 1u);

  // Adds kMaxRects - 1 separate one-pixel squares, which fill the list exactly beside the first
  // rectangle.
  for (int i = 1; i < static_cast<int>(DamageList::kMaxRects); ++i) {
    list.Add({20 * i, 0, 20 * i + 1, 1});
  }
  EXPECT_EQ(list.rects().size(), DamageList::kMaxRects);
  list.Add({-7, 50, -6, 51});  // one too many: everything in one rectangle
  ASSERT_EQ(list.rects().size(), 1u);
  // Right edge of the last square added by the loop, and so of the folded rectangle.
  const int last = 20 * (static_cast<int>(DamageList::kMaxRects) - 1) + 1;
  EXPECT_EQ(list.rects()[0], (Rect{-7, 0, last, 51}));
  list.Clear();
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace vorn::gfx
