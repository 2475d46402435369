/*
 * Steps a title actor through its whole life: the picture grows from nothing in the middle of the
 * playfield, shrinks faster than it grew, and in its last step gives way to a wave of asteroids
 * and a birth. The tests step it by hand at its place in the engine's list, then read the back
 * buffer, the sounds in played and the flags in Game. The step that shows the last picture also
 * frees the title, so nothing may touch the title after it.
 */
#include "actors/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "actors/actor_list.h"
#include "actors/birth.h"
#include "actors/ship_test_support.h"

namespace vorn::actors {
namespace {

using testing::BirthStrip;
using testing::CellColor;
using testing::ScriptedRandom;
using testing::ShipSheet;
using testing::TitlePicture;

class TitleTest : public testing::EngineTest {
 protected:
  // The title as the game's start makes it, behind one bystander: [A, title].
  void SetUp() override {
    auto a = NewActor<TTor>();
    // X = 1 marks the bystander: the release test finds it by that value at index 0, which shows
    // that the release removed the title and not its neighbour.
    a->Setup(0, 1, 0, 0, 0, nullptr, nullptr);
    engine_.Add(std::move(a));
    auto title = NewActor<TTitle>();
    // Made before Setup has given a size, the work bitmap starts empty; by the end of each step it
    // measures 8 n x 4 n.
    title->PrepareBuffer();
    title->Setup(0, 150, 200, 3, 4, &TitlePicture(), &BirthStrip());
    title->Attach(&engine_, &ShipSheet());
    engine_.Add(std::move(title));
  }

  // Looked up anew on each call and cast without a check, so it holds only while the title is at
  // index 1. After a release an asteroid stands there.
  TTitle& title() { return static_cast<TTitle&>(engine_.Actors[1]); }
  void StepTitle() { title().Step(canvas_, engine_.Actors, 1); }

  // The smallest rectangle holding every pixel the step drew; empty when it drew nothing.
  gfx::Rect Drawn() const {
    // Starts inside out, so the first drawn pixel sets all four sides. Right and bottom lie one
    // past the last pixel, so right is 0 only when nothing was drawn.
    gfx::Rect r{800, 600, 0, 0};
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        if (back_.Pixel(x, y) == kBack) continue;
        r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
             std::max(r.bottom, y + 1)};
      }
    }
    return r.right == 0 ? gfx::Rect{} : r;
  }
};

TEST_F(TitleTest, SetupAndAttachRaiseTheFlags) {
  Game.MessageShowing = false;  // as a fresh game has them, before the fixture's title
  Game.ShipInPlay = false;
  // Built directly and not through NewActor, so World is set by hand before Setup raises its flag
  // in Game.
  TTitle t;
  t.World = &Game;
  t.PrepareBuffer();
  ASSERT_TRUE(t.Buffer);
  EXPECT_TRUE(t.Buffer->empty()) << "made before its size is set";
  t.Setup(0, 150, 200, 3, 4, &TitlePicture(), &BirthStrip());
  EXPECT_EQ(t.Class(), ActorClass::TTitle);
  EXPECT_EQ(t.Width, 472);
  EXPECT_EQ(t.Height, 227);
  EXPECT_EQ(t.SheetTop, 0);
  EXPECT_EQ(t.SheetColumns, 1);
  // The velocities 3 and 4 handed to Setup are not kept.
  EXPECT_EQ(t.DX, 0.0);
  EXPECT_EQ(t.DY, 0.0);
  EXPECT_TRUE(Game.MessageShowing);
  EXPECT_FALSE(Game.ShipInPlay);
  t.Attach(&engine_, &ShipSheet());
  EXPECT_EQ(t.Animate, &engine_);
  EXPECT_EQ(t.MainSheet, &ShipSheet());
  EXPECT_EQ(t.ZoomStep, 1);
  EXPECT_TRUE(Game.ShipInPlay);
}

TEST_F(TitleTest, ShowsSixtyTwoPicturesAndPlaysItsSoundOnce) {
  std::vector<int> sizes;
  // Stops one step short of the release, because title() is read after each step. A step draws n
  // and then moves it by ZoomStep: up by 1 from 0 to 55, then down by 8 through 47 to 15.
  for (int k = 0; k < 61; ++k) {
    ClearBack();
    StepTitle();
    const int n = title().Buffer->height() / 4;
    ASSERT_EQ(title().Buffer->width(), 8 * n) << k;
    sizes.push_back(n);
    // For n = 55 this is 440 x 220 about (400, 300), that is {180, 190, 620, 410}.
    const gfx::Rect want =
        n == 0 ? gfx::Rect{} : gfx::Rect{400 - 4 * n, 300 - 2 * n, 400 + 4 * n, 300 + 2 * n};
    ASSERT_EQ(Drawn(), want) << "n = " << n;
    if (k == 1) {
      EXPECT_TRUE(played.empty());
    }
    if (k == 2) {
      EXPECT_EQ(played, std::vector<int>{1}) << "when n becomes 3";
    }
  }
  std::vector<int> want;
  for (int n = 0; n <= 55; ++n) want.push_back(n);
  for (int n : {47, 39, 31, 23, 15}) want.push_back(n);
  EXPECT_EQ(sizes, want);
  ASSERT_EQ(engine_.Actors.Count(), 2) << "still showing";

  // The 62nd picture, n = 7, and the release in the same step.
  ClearBack();
  StepTitle();
  EXPECT_EQ(Drawn(), (gfx::Rect{372, 286, 428, 314}));
  EXPECT_EQ(back_.Pixel(400, 290), CellColor(testing::kTitle, 0));
  EXPECT_EQ(std::count(played.begin(), played.end(), 1), 1);
}

struct Release {
  int wave;
  std::vector<std::int32_t> script;  // per asteroid: Y, DX, DY, X
};

class TitleRelease : public TitleTest, public ::testing::WithParamInterface<Release> {};

TEST_P(TitleRelease, ReleasesTheWaveAndABirthAndLeaves) {
  const Release r = GetParam();
  ScriptedRandom random({r.script.begin(), r.script.end()});
  scene::ScopedRandom scope(Game.Random, scene::SequenceClock(5), &random);
  engine_.Wave = r.wave;
  Game.WaveStarted = false;
  // The state just before the last picture, reached without the 61 steps that lead to it: 7 is
  // drawn, and 7 - 8 would fall below zero.
  title().Frame = 7;
  title().ZoomStep = -8;
  played.clear();

  StepTitle();

  std::vector<std::string> calls{"reseed"};
  for (int i = 0; i < r.wave; ++i) {
    for (const char* c : {"rnd(260)", "rnd(800)", "rnd(700)", "rnd(400)"}) calls.push_back(c);
  }
  EXPECT_EQ(random.calls, calls);

  // [A, title] became [A, the wave's asteroids, birth].
  ASSERT_EQ(engine_.Actors.Count(), 1 + r.wave + 1);
  EXPECT_EQ(engine_.Actors[0].X, 1);
  for (int i = 0; i < r.wave; ++i) {
    SCOPED_TRACE(i);
    const TTor& rock = engine_.Actors[1 + i];
    // Rock i owns four draws from script[4 i]. In the wave of 3, rock 1 reads 50, 60, 70, 80: Y
    // 50, DX -0.6, DY 0.7, X 80.
    const std::int32_t* draw = &r.script[4 * i];
    EXPECT_EQ(rock.Class(), ActorClass::TTor);
    EXPECT_EQ(rock.Frame, 10);
    EXPECT_EQ(rock.Y, draw[0]);
    EXPECT_DOUBLE_EQ(rock.DX, -draw[1] / 100.0);
    EXPECT_DOUBLE_EQ(rock.DY, draw[2] / 100.0);
    EXPECT_EQ(rock.X, draw[3]);
    // The upper left, drifting left and down.
    EXPECT_TRUE(rock.X >= 0 && rock.X <= 399 && rock.Y >= 0 && rock.Y <= 259);
    EXPECT_TRUE(rock.DX >= -7.99 && rock.DX <= 0 && rock.DY >= 0 && rock.DY <= 6.99);
    EXPECT_EQ(rock.Sheet, &ShipSheet());
    EXPECT_EQ(rock.AuxSheet, nullptr);
    ASSERT_TRUE(rock.Buffer);
    EXPECT_EQ(rock.Buffer->width(), 64);
  }
  const TTor& birth = engine_.Actors[1 + r.wave];
  ASSERT_EQ(birth.Class(), ActorClass::TBIRTH);
  EXPECT_EQ(birth.X, 192);
  EXPECT_EQ(birth.Y, 192);
  EXPECT_EQ(birth.Frame, 0);
  // The sheets move up one role: the title's auxiliary sheet becomes the birth's main one, and the
  // sheet given to Attach becomes its auxiliary.
  EXPECT_EQ(birth.Sheet, &BirthStrip());
  EXPECT_EQ(birth.AuxSheet, &ShipSheet());
  EXPECT_EQ(static_cast<const TBIRTH&>(birth).Animate, &engine_);
  ASSERT_TRUE(birth.Buffer);
  EXPECT_EQ(birth.Buffer->height(), 255);

  EXPECT_TRUE(Game.WaveStarted);
  EXPECT_FALSE(Game.MessageShowing) << "lowered as the title is freed";
  EXPECT_TRUE(Game.ShipInPlay) << "stays raised into the birth";
  EXPECT_EQ(played, std::vector<int>{2}) << "the birth's sound";
}

INSTANTIATE_TEST_SUITE_P(
    Table, TitleRelease,
    ::testing::Values(Release{1, {0, 0, 0, 0}}, Release{1, {259, 799, 699, 399}},
                      Release{3, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}}));

TEST_F(TitleTest, FreeingItLowersMessageShowingOnly) {
  Game.WaveStarted = false;
  ASSERT_TRUE(Game.MessageShowing);
  engine_.Actors.Clear();  // as a restart frees it
  EXPECT_FALSE(Game.MessageShowing);
  EXPECT_TRUE(Game.ShipInPlay);
  EXPECT_FALSE(Game.WaveStarted);
}

}  // namespace
}  // namespace vorn::actors
