#include "scene/frame_restorer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "actors/actor_list.h"
#include "actors/tor.h"
#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "scene/animate.h"
#include "scene/random.h"
#include "scene/scene_host.h"
#include "scene/sheet_layout.h"
#include "scene_test_support.h"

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
  gfx::Color color = gfx::kBlack;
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
        canvas.pen = {color, width};
        canvas.MoveTo(to.left, to.top);
        canvas.LineTo(to.right, to.bottom);
        break;
      case kFill:
        canvas.FillRect(to, color);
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
      {Op::kCopy, &sheet, {6, 2, 14, 10}, {8, 0, 16, 8}},       // over the first
      {Op::kCopy, &cells, {20, 0, 28, 4}, {0, 0, 16, 8}},       // scaled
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
    if (!quiet && pick(3) == 0) {      // under the panel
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
        ops.push_back({Op::kLine,
                       nullptr,
                       {pick(kWidth), pick(kHeight), pick(kWidth), pick(kHeight)},
                       {},
                       gfx::kRed,
                       1 + pick(4)});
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

// A bitmap frames are drawn in, watched by a restorer that trusts one sheet.
struct Rig {
  const gfx::Bitmap sheet = Pattern(20, 20, 2);
  gfx::Bitmap back{kWidth, kHeight};
  FrameRestorer restorer{back};
  gfx::Canvas canvas{back};
  Rig() {
    canvas.WatchDraws(&restorer);
    restorer.AddStableSource(&sheet);
  }
};

TEST(FrameRestorer, AFrameDrawnAgainTheSameChangesNothingAndACopyThatGoesIsUndone) {
  const gfx::Bitmap background = Pattern(kWidth, kHeight, 1);
  Rig rig;
  auto& [sheet, back, restorer, canvas] = rig;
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

TEST(FrameRestorer, ABackgroundPreparedAgainInPlaceIsPutBackWhole) {
  gfx::Bitmap background(kWidth, kHeight, gfx::Rgb(1, 2, 3));
  Rig rig;
  auto& [sheet, back, restorer, canvas] = rig;
  for (int frame = 0; frame < 2; ++frame) {
    restorer.Begin(background);
    canvas.CopyRect({4, 4, 14, 14}, sheet, {0, 0, 10, 10});
    restorer.End();
  }
  // The same bitmap, another colour: neither the cached colour nor the held copy may stay.
  gfx::Canvas(background).FillRect({0, 0, kWidth, kHeight}, gfx::Rgb(9, 8, 7));
  EXPECT_FALSE(restorer.Begin(background));
  restorer.End();
  EXPECT_EQ(back, background);
  // A picture in place of one colour: put back by copying from now on.
  background = Pattern(kWidth, kHeight, 5);
  EXPECT_FALSE(restorer.Begin(background));
  canvas.FillRect({0, 0, 6, 6}, gfx::kRed);
  restorer.End();
  EXPECT_TRUE(restorer.Begin(background));
  restorer.End();
  EXPECT_EQ(back, background);
}

TEST(FrameRestorer, DrawingBetweenFramesIsPutBackAndNeverSpared) {
  const gfx::Bitmap background = Pattern(kWidth, kHeight, 1);
  Rig rig;
  auto& [sheet, back, restorer, canvas] = rig;
  const gfx::Rect place{4, 4, 14, 14};
  restorer.Begin(background);
  restorer.End();
  // Drawn after the frame went out, as the game's restart steps its actors, and drawn again
  // the same in the next frame: that frame must draw it and report it, for no target has it.
  canvas.CopyRect(place, sheet, {0, 0, 10, 10});
  EXPECT_TRUE(restorer.Begin(background));
  canvas.CopyRect(place, sheet, {0, 0, 10, 10});
  const std::span<const gfx::Rect> changed = restorer.End();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], place);
  // Drawn between frames and not again: gone in the next frame, and reported.
  canvas.FillRect({30, 20, 40, 30}, gfx::kLime);
  EXPECT_TRUE(restorer.Begin(background));
  canvas.CopyRect(place, sheet, {0, 0, 10, 10});
  const std::span<const gfx::Rect> after = restorer.End();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0], (gfx::Rect{30, 20, 40, 30}));
  EXPECT_EQ(back, Composed(background, {{Op::kCopy, &sheet, place, {0, 0, 10, 10}}}));
}

// The self-check's own test: a write the restorer did not hear of, or a change it did not
// report, ends the program with a message.
TEST(FrameRestorerSelfCheckDeathTest, AWriteBehindItsBackEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const gfx::Bitmap background = Pattern(kWidth, kHeight, 1);
  auto run = [&](bool write_behind) {
    Rig rig;
    auto& [sheet, back, restorer, canvas] = rig;
    restorer.SetSelfCheck(true);
    for (int frame = 0; frame < 3; ++frame) {
      restorer.Begin(background);
      canvas.CopyRect({4, 4, 14, 14}, sheet, {0, 0, 10, 10});
      if (write_behind && frame == 2) back.SetPixel(40, 30, gfx::kRed);
      restorer.End();
    }
  };
  run(false);
  EXPECT_DEATH(run(true), "self-check failed: frame 3, pixel \\(40, 30\\): the frame differs");
}

// --- The game itself, with each rule's occasion brought about in the middle of a run ---

// Runs a piece of a scenario where the actors step, in the middle of a frame, once.
class Meddler final : public actors::TTor {
 public:
  explicit Meddler(std::function<void(gfx::Canvas&)> act) : act_(std::move(act)) {}
  void Step(gfx::Canvas& canvas, actors::TActorList& actors, std::int32_t index) override {
    act_(canvas);
    RemoveSelf(actors, index);
  }

 private:
  std::function<void(gfx::Canvas&)> act_;
};

struct Scenario {
  const char* name;
  // Before the frame in the middle of the run, between two frames.
  std::function<void(TDlg_Vorn&)> between;
  // In that frame, where the actors step (null: nothing).
  std::function<void(TDlg_Vorn&, gfx::Canvas&)> during;
  // After that frame, what the scenario itself must have brought about.
  std::function<void(const TDlg_Vorn&)> check;
};

constexpr gfx::Color kNewInk = gfx::Rgb(1, 254, 3);

const Scenario kScenarios[] = {
    {"a forced restart mid-game",
     // No lives left: the end card is made and the restart steps every actor between frames.
     [](TDlg_Vorn& form) { form.Engine->Lives = 0; }, nullptr,
     [](const TDlg_Vorn& form) { EXPECT_EQ(form.Engine->Wave, 1); }},
    {"a reshape mid-game",
     // A hack window made smaller: the playfield and the banner move, the target is drawn
     // whole.
     [](TDlg_Vorn& form) {
       form.Reshape({0, 0, 640, 480}, 640, 480);
     },
     nullptr, [](const TDlg_Vorn& form) { EXPECT_EQ(form.Game.FieldLeft, -80); }},
    {"the kept scaled cells evicted", [](TDlg_Vorn&) {},
     // More different cells than the engine keeps, asked for in one frame after the panel
     // drew its own, then one drawn all over the playfield where the panel's were.
     [](TDlg_Vorn& form, gfx::Canvas& canvas) {
       const gfx::Bitmap* cell = nullptr;
       for (int i = 0; i < 40; ++i) {
         cell = &form.Engine->ScaledCell(form.Image1, {i, 0, i + 20, 20}, 6, 6);
       }
       for (int y = 0; y < 600; y += 23) {
         for (int x = 0; x < 800; x += 29) canvas.Draw(x, y, *cell);
       }
     },
     nullptr},
    {"sources forgotten mid-frame",
     // The main sheet prepared again in place: the banner is cut again, and every source
     // forgotten, in the middle of the frame after the panel drew from the sheet.
     [](TDlg_Vorn& form) { gfx::Canvas(form.Image1).FillRect(sheet::kLogo, kNewInk); }, nullptr,
     [](const TDlg_Vorn& form) {
       EXPECT_EQ(form.Engine->ComposedFrame().Pixel(500, 560), kNewInk) << "the banner cut anew";
     }},
    {"a background changed",
     // The background picture prepared again in place, as a new background setting would.
     [](TDlg_Vorn& form) {
       gfx::Canvas(form.Image4).FillRect({0, 0, 800, 600}, kNewInk);
     },
     nullptr,
     [](const TDlg_Vorn& form) {
       const std::span<const gfx::Color> pixels = form.Engine->ComposedFrame().Pixels();
       EXPECT_GT(std::count(pixels.begin(), pixels.end(), kNewInk), 800 * 600 / 2);
     }},
};

class FrameRestorerScenario : public ::testing::TestWithParam<Scenario> {};

// Through the title, the birth, waves and explosions, the scenario strikes in the middle;
// after every frame the restorer's self-check has passed and a target sent only the changes
// shows the composed frame wherever the two meet.
TEST_P(FrameRestorerScenario, EveryFrameIsRightBeforeAndAfter) {
  const Scenario& scenario = GetParam();
  const FixedDesktop desktop(1024, 768);
  TDlg_Vorn form(&desktop);
  ScopedRandom random(form.Game.Random, SequenceClock(3));
  LoadBuiltInAssets(form);
  form.StartScene({0, 0, 1024, 768});
  form.Engine->SetSelfCheck(true);
  testing::ChangesOnlyTarget target(1024, 768);

  constexpr int kFrames = 400;
  constexpr int kStrike = 250;
  for (int frame = 1; frame <= kFrames; ++frame) {
    if (frame == kStrike) {
      scenario.between(form);
      if (scenario.during) {
        form.Engine->Add(
            std::make_unique<Meddler>([&](gfx::Canvas& canvas) { scenario.during(form, canvas); }));
      }
    }
    form.DrawFrame(target);
    if (frame == kStrike && scenario.check) scenario.check(form);
    ASSERT_EQ(testing::FirstRowNotShown(target.picture(), form.Engine->ComposedFrame(),
                                        form.Game.FieldLeft, form.Game.FieldTop),
              -1)
        << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FrameRestorerScenario, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == ' ' || c == '-') c = '_';
                           }
                           return name;
                         });

TEST(MergeOverlapping, JoinsOnlyWhereTheBoxIsNoLargerThanTheTwo) {
  struct Case {
    const char* what;
    std::vector<gfx::Rect> in;
    std::vector<gfx::Rect> out;
  };
  const Case cases[] = {
      {"a sprite moved 4 pixels right", {{10, 10, 74, 74}, {14, 10, 78, 74}}, {{10, 10, 78, 74}}},
      {"apart", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {{0, 0, 10, 10}, {20, 0, 30, 10}}},
      {"touching edges do not overlap",
       {{0, 0, 10, 10}, {10, 0, 20, 10}},
       {{0, 0, 10, 10}, {10, 0, 20, 10}}},
      {"corners: the box would be larger",
       {{0, 0, 10, 10}, {8, 8, 18, 18}},
       {{0, 0, 10, 10}, {8, 8, 18, 18}}},
      {"one inside another", {{5, 5, 8, 8}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
      {"a chain, joined through the first join",
       {{0, 0, 10, 10}, {20, 0, 30, 10}, {5, 0, 25, 10}},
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
