#include "scene/frame_restorer.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"

namespace vorn::scene {
namespace {

constexpr int kWidth = 48;
constexpr int kHeight = 32;

gfx::Bitmap Pattern(int width, int height, int seed) {
  gfx::Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      b.SetPixel(x, y, gfx::Rgb((x * 7 + seed) & 255, (y * 11 + seed * 3) & 255, (x ^ y) & 255));
    }
  }
  return b;
}

// One drawing operation of a frame, replayable on any canvas.
struct Op {
  enum Kind { kCopy, kTransparent, kLine, kFill } kind;
  const gfx::Bitmap* src = nullptr;
  gfx::Rect to;
  gfx::Rect from;
  gfx::Color colour = gfx::kBlack;
  int width = 1;

  void Run(gfx::Canvas& canvas) const {
    switch (kind) {
      case kCopy:
        canvas.CopyRect(to, *src, from);
        break;
      case kTransparent:
        canvas.DrawTransparent(to.left, to.top, *src);
        break;
      case kLine:
        canvas.pen = {colour, width};
        canvas.MoveTo(to.left, to.top);
        canvas.LineTo(to.right, to.bottom);
        break;
      case kFill:
        canvas.FillRect(to, colour);
        break;
    }
  }
};

// The frame as drawn from nothing: the background, then every operation.
gfx::Bitmap Composed(const gfx::Bitmap& background, const std::vector<Op>& ops) {
  gfx::Bitmap b = background;
  gfx::Canvas canvas(b);
  for (const Op& op : ops) op.Run(canvas);
  return b;
}

// Frames of a panel of copies from stable sources, which mostly stays the same but now and
// then changes a cell, overlapped by moving sprites, lines and fills (some drawn before the
// panel, some after), copies from a source that is not stable, and cells partly off the edge
// or reaching past their sheet. Every frame must come out as if drawn from nothing, and a
// picture fed only the changes must show it.
void DrawRandomFrames(const gfx::Bitmap& background) {
  gfx::Bitmap sheet = Pattern(40, 40, 2);
  gfx::Bitmap cells = Pattern(16, 16, 3);
  gfx::Bitmap loose = Pattern(8, 8, 4);  // not stable: rewritten between frames
  gfx::Bitmap sprite = Pattern(6, 6, 5);
  sprite.SetPixel(0, 5, gfx::kBlack);
  sprite.SetPixel(2, 2, gfx::kBlack);
  sprite.SetPixel(0, 0, gfx::kBlack);

  gfx::Bitmap back(kWidth, kHeight);
  FrameRestorer restorer(back);
  gfx::Canvas canvas(back);
  canvas.WatchDraws(&restorer);
  restorer.AddStableSource(&sheet);
  restorer.AddStableSource(&cells);

  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<Op> panel = {
      {Op::kCopy, &sheet, {0, 0, 8, 8}, {0, 0, 8, 8}},
      {Op::kCopy, &sheet, {6, 2, 14, 10}, {8, 0, 16, 8}},     // over the first
      {Op::kCopy, &cells, {20, 0, 28, 4}, {0, 0, 16, 8}},     // scaled
      {Op::kCopy, &sheet, {40, 20, 52, 30}, {30, 30, 42, 40}},  // past the sheet and the edge
      {Op::kCopy, &sheet, {30, 10, 34, 14}, {2, 2, 6, 6}},
  };
  gfx::Bitmap shown = background;
  gfx::Canvas shown_canvas(shown);
  int spared_frames = 0;
  for (int frame = 0; frame < 600; ++frame) {
    if (pick(5) == 0) {  // a cell changes, moves or goes
      Op& op = panel[static_cast<std::size_t>(pick(static_cast<int>(panel.size())))];
      if (pick(2) == 0) {
        op.from.left = pick(30);
        op.from.right = op.from.left + 8;
      } else {
        op.to.left = pick(kWidth) - 4;
        op.to.right = op.to.left + 8;
      }
    }
    if (pick(40) == 0) loose = Pattern(8, 8, pick(100));
    std::vector<Op> ops;
    const bool quiet = frame % 7 < 2;  // pairs of frames that draw the panel and nothing else
    if (!quiet && pick(3) == 0) {  // under the panel
      const int x = pick(kWidth);
      const int y = pick(8);
      ops.push_back({Op::kFill, nullptr, {x, y, x + 5, y + 5}, {}, gfx::kLime});
    }
    ops.insert(ops.end(), panel.begin(), panel.end());
    if (!quiet) {
      for (int i = pick(4); i > 0; --i) {
        const int x = pick(kWidth + 6) - 6;
        const int y = pick(kHeight + 6) - 6;
        ops.push_back({Op::kTransparent, &sprite, {x, y, x + 6, y + 6}, {}});
      }
      if (pick(2) == 0) {
        ops.push_back({Op::kLine, nullptr, {pick(kWidth), pick(kHeight), pick(kWidth),
                                            pick(kHeight)}, {}, gfx::kRed, 1 + pick(4)});
      }
      if (pick(3) == 0) {
        const int x = pick(kWidth);
        const int y = pick(kHeight);
        ops.push_back({Op::kCopy, &loose, {x, y, x + 8, y + 8}, {0, 0, 8, 8}});
      }
      if (pick(3) == 0) ops.push_back(panel[0]);  // the same copy again, later in the frame
    }
    if (pick(50) == 0) {
      restorer.ForgetSources();  // a source is about to change
      sheet = Pattern(40, 40, pick(100));
      restorer.AddStableSource(&sheet);
      restorer.AddStableSource(&cells);
    }

    const bool partial = restorer.Begin(background);
    for (const Op& op : ops) op.Run(canvas);
    const std::span<const gfx::Rect> changed = restorer.End();
    ASSERT_EQ(back, Composed(background, ops)) << "frame " << frame;
    ASSERT_EQ(partial, frame > 0);
    if (!partial) {
      shown = back;
    } else {
      for (const gfx::Rect& r : changed) shown_canvas.CopyRect(r, back, r);
    }
    ASSERT_EQ(shown, back) << "frame " << frame;
    // The second of two quiet frames changes less than its panel covers: the copies drawn
    // again the same were spared, and the checks above saw that at work.
    if (partial && frame % 7 == 1) {
      long changed_area = 0;
      long panel_area = 0;
      for (const gfx::Rect& r : changed) changed_area += long{r.Width()} * r.Height();
      for (const Op& op : panel) panel_area += long{op.to.Width()} * op.to.Height();
      if (changed_area < panel_area) ++spared_frames;
    }
  }
  EXPECT_GT(spared_frames, 40);
}

TEST(FrameRestorer, EveryFrameEqualsTheFrameDrawnFromNothing) {
  {
    SCOPED_TRACE("a picture as the background");
    DrawRandomFrames(Pattern(kWidth, kHeight, 1));
  }
  {
    SCOPED_TRACE("a background of one colour, put back by filling");
    DrawRandomFrames(gfx::Bitmap(kWidth, kHeight, gfx::Rgb(1, 2, 3)));
  }
}

TEST(FrameRestorer, AFrameDrawnAgainTheSameChangesNothingAndACopyThatGoesIsUndone) {
  const gfx::Bitmap background = Pattern(kWidth, kHeight, 1);
  const gfx::Bitmap sheet = Pattern(20, 20, 2);
  gfx::Bitmap back(kWidth, kHeight);
  FrameRestorer restorer(back);
  gfx::Canvas canvas(back);
  canvas.WatchDraws(&restorer);
  restorer.AddStableSource(&sheet);
  const gfx::Rect place{4, 4, 14, 14};

  EXPECT_FALSE(restorer.Begin(background));
  canvas.CopyRect(place, sheet, {0, 0, 10, 10});
  restorer.End();
  EXPECT_TRUE(restorer.Begin(background));
  canvas.CopyRect(place, sheet, {0, 0, 10, 10});
  EXPECT_TRUE(restorer.End().empty());

  // The copy goes: its place gets the background back and is the one change.
  EXPECT_TRUE(restorer.Begin(background));
  const std::span<const gfx::Rect> changed = restorer.End();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], place);
  EXPECT_EQ(back, background);
}

TEST(MergeOverlapping, JoinsOnlyWhereTheBoxIsNoLargerThanTheTwo) {
  struct Case {
    const char* what;
    std::vector<gfx::Rect> in;
    std::vector<gfx::Rect> out;
  };
  const Case cases[] = {
      {"a sprite moved 4 pixels right", {{10, 10, 74, 74}, {14, 10, 78, 74}}, {{10, 10, 78, 74}}},
      {"apart", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {{0, 0, 10, 10}, {20, 0, 30, 10}}},
      {"touching edges do not meet", {{0, 0, 10, 10}, {10, 0, 20, 10}},
       {{0, 0, 10, 10}, {10, 0, 20, 10}}},
      {"corners: the box would be larger", {{0, 0, 10, 10}, {8, 8, 18, 18}},
       {{0, 0, 10, 10}, {8, 8, 18, 18}}},
      {"one inside another", {{5, 5, 8, 8}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
      {"a chain, joined through the first join", {{0, 0, 10, 10}, {20, 0, 30, 10}, {5, 0, 25, 10}},
       {{0, 0, 30, 10}}},
  };
  for (const Case& c : cases) {
    std::vector<gfx::Rect> rects = c.in;
    MergeOverlapping(rects);
    EXPECT_EQ(rects, c.out) << c.what;
  }
}

}  // namespace
}  // namespace vorn::scene
