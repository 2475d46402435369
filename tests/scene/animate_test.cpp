/*
 * Checks how the engine composes a frame: it copies the background, steps the actors in list
 * order, adds the banner and puts the result on the target. Most tests fill the list with probe
 * actors that log their steps and destruction and can remove themselves, append others or throw in
 * the middle of a pass. Draw then runs once or more, and the log, the counters in the shared game
 * state and single pixels are compared. The log has to outlive the probes, since their destructors
 * write to it.
 */
#include "scene/animate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/actor_list.h"
#include "actors/actor_test_support.h"
#include "actors/fragments.h"
#include "scene/game_state.h"
#include "scene/memory_target.h"
#include "scene/random.h"
#include "scene/scene_host.h"

namespace vorn::scene {
namespace {

using actors::ActorClass;
using actors::TActorList;
using actors::TTor;
using testing::CellColor;
using testing::MainSheet;

constexpr gfx::Color kBackground = gfx::Rgb(20, 30, 40);
constexpr gfx::Color kProbeInk = gfx::Rgb(200, 100, 50);

// What a probe does in its step, after logging its name and drawing a small square.
enum class Does { kNothing, kRemoveSelf, kAppend, kThrow, kRemoveSelfAndAppend };

// A stand-in actor that records its steps and its destruction in a shared log.
class Probe final : public TTor {
 public:
  Probe(std::string name, std::vector<std::string>& log, bool rock, Does does = Does::kNothing)
      : name_(std::move(name)), log_(log), rock_(rock), does_(does) {}
  ~Probe() override { log_.push_back("~" + name_); }

  // The class is what makes the engine count an actor as a rock: a TTor is counted, a TOscRocket
  // is not.
  ActorClass Class() const override { return rock_ ? ActorClass::TTor : ActorClass::TOscRocket; }

  void Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) override {
    log_.push_back(name_);
    Canvas.FillRect({X, Y, X + 4, Y + 4}, kProbeInk);
    switch (does_) {
      case Does::kNothing:
        return;
      case Does::kRemoveSelf:
        // RemoveSelf hands over ownership, and resetting the result destroys this probe while its
        // Step is still running. No member may be touched after this line, so the function returns
        // at once.
        RemoveSelf(Actors, Index).reset();
        return;
      case Does::kAppend:
        // The new probe does nothing special in its own step. If it inherited does_, each appended
        // probe would append another and the pass would not end.
        Actors.Add(std::make_unique<Probe>("D", log_, rock_));
        return;
      case Does::kThrow:
        throw std::runtime_error("failing step");
      case Does::kRemoveSelfAndAppend: {
        // Holding the pointer keeps this probe alive after it has left the list, because the next
        // line still reads log_ and rock_. Only then is it destroyed, and the return follows
        // immediately.
        std::unique_ptr<TTor> self = RemoveSelf(Actors, Index);
        Actors.Add(std::make_unique<Probe>("D", log_, rock_));
        self.reset();
        return;
      }
    }
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  bool rock_;
  Does does_;
};

class AnimateTest : public ::testing::Test {
 protected:
  AnimateTest() {
    // The images and the view size are set before the engine is built on the address of Image4, so
    // the engine sees the finished background.
    form_.Image1 = MainSheet();
    form_.Image4 = gfx::Bitmap(800, 600, kBackground);
    form_.ViewWidth = 800;
    form_.ViewHeight = 600;
    engine_ = std::make_unique<TAnimate>(&form_.Image4, Game);
  }
  // Destroying the engine destroys the actors still in its list, and their destructors write to
  // log_, which must therefore still exist.
  ~AnimateTest() override { engine_.reset(); }

  Probe& AddProbe(const std::string& name, bool rock, Does does = Does::kNothing) {
    auto probe = std::make_unique<Probe>(name, log_, rock, does);
    // The reference is taken before the pointer is moved into the engine. It stays usable only as
    // long as the probe remains in the list.
    Probe& ref = *probe;
    engine_->Add(std::move(probe));
    return ref;
  }

  std::vector<std::string> log_;  // outlives the engine and its actors
  TDlg_Vorn form_;
  // Members are initialised in declaration order, so this has to stay between form_, which it
  // refers into, and random_, which uses it.
  GameState& Game = form_.Game;
  ScopedRandom random_{Game.Random, SequenceClock(11)};
  std::unique_ptr<TAnimate> engine_;
  MemoryTarget target_{800, 600};
};

TEST_F(AnimateTest, NewEngine) {
  EXPECT_EQ(engine_->Wave, 1);
  EXPECT_EQ(engine_->LastWave, 20);
  EXPECT_EQ(engine_->Lives, 5);
  EXPECT_EQ(engine_->Ship, nullptr);
  EXPECT_TRUE(engine_->Actors.Empty());
  EXPECT_FALSE(engine_->TargetCleared);
  // The engine keeps a pointer to the form's picture and not a copy, so that picture has to live
  // as long as the engine.
  EXPECT_EQ(engine_->Background, &form_.Image4);
  EXPECT_EQ(engine_->ComposedFrame().width(), 800);
  EXPECT_EQ(engine_->ComposedFrame().height(), 600);
  EXPECT_THROW(TAnimate(nullptr, Game), std::invalid_argument);
}

TEST_F(AnimateTest, AddAppends) {
  Probe& a = AddProbe("A", false);
  Probe& b = AddProbe("B", false);
  ASSERT_EQ(engine_->Actors.Count(), 2);
  EXPECT_EQ(&engine_->Actors[0], &a);
  EXPECT_EQ(&engine_->Actors[1], &b);
}

// The number of rocks is how many were met during the pass, which can differ from how many are
// left in the list.
struct PassCase {
  const char* name;
  Does a, b, c;
  std::vector<std::string> log;  // steps and destructions, in the order they happen
  int count_after;
  int rocks;
};

class ActorPass : public AnimateTest, public ::testing::WithParamInterface<PassCase> {};

// The log is compared while the engine is alive, so it holds only destructions that happened
// during the pass, not those of the teardown.
TEST_P(ActorPass, ListOrderRules) {
  const PassCase& c = GetParam();
  AddProbe("A", true, c.a);
  AddProbe("B", true, c.b);
  AddProbe("C", true, c.c);
  engine_->Draw(target_);
  EXPECT_EQ(log_, c.log);
  EXPECT_EQ(engine_->Actors.Count(), c.count_after);
  EXPECT_EQ(Game.RockCount, c.rocks);
  EXPECT_FALSE(Game.FieldClear);
}

// In first_removes_itself A is counted at index 0, B slides into that index and the pass goes on
// with C at index 1: two rocks. In last_removes_itself all three were counted before C left, so
// the count is 3 with two actors remaining. In middle_fails B is counted before its step throws,
// which gives 2. The lambda turns the case name into part of the test name, so it may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ActorPass,
    ::testing::Values(
        PassCase{"plain", Does::kNothing, Does::kNothing, Does::kNothing, {"A", "B", "C"}, 3, 3},
        // A is destroyed at once; B moves into its place and is passed over.
        PassCase{"first_removes_itself",
                 Does::kRemoveSelf,
                 Does::kNothing,
                 Does::kNothing,
                 {"A", "~A", "C"},
                 2,
                 2},
        PassCase{"last_removes_itself",
                 Does::kNothing,
                 Does::kNothing,
                 Does::kRemoveSelf,
                 {"A", "B", "C", "~C"},
                 2,
                 3},
        // An appended actor is stepped in the same pass, after all the others.
        PassCase{"first_appends",
                 Does::kAppend,
                 Does::kNothing,
                 Does::kNothing,
                 {"A", "B", "C", "D"},
                 4,
                 4},
        // A split: the actor leaves, its piece comes at the end, the neighbour is skipped.
        PassCase{"first_splits",
                 Does::kRemoveSelfAndAppend,
                 Does::kNothing,
                 Does::kNothing,
                 {"A", "~A", "C", "D"},
                 3,
                 3},
        // A failure ends the pass: C is neither counted nor stepped.
        PassCase{"middle_fails", Does::kNothing, Does::kThrow, Does::kNothing, {"A", "B"}, 3, 2}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST_F(AnimateTest, FailureSkipsTheBannerButTheFrameStillReachesTheTarget) {
  AddProbe("A", false);
  AddProbe("B", false, Does::kThrow);
  AddProbe("C", false);
  // Draw returns normally although B throws, so a failing step ends the pass without reaching the
  // caller.
  engine_->Draw(target_);
  EXPECT_EQ(target_.bitmap().Pixel(0, 0), kProbeInk) << "A's square reached the target";
  EXPECT_EQ(target_.bitmap().Pixel(500, 560), kBackground) << "no banner this frame";
  EXPECT_TRUE(Game.FieldClear) << "from the rocks counted so far: none";

  // With the failing actor gone the next frame is complete again. The pixel at (500, 560) lies
  // inside the banner, which starts at (490, 550).
  engine_->Actors.Clear();
  engine_->Draw(target_);
  EXPECT_EQ(target_.bitmap().Pixel(500, 560), CellColor(testing::kBanner, 0));
  EXPECT_EQ(target_.bitmap().Pixel(0, 0), kBackground) << "the background is copied anew";
}

// A rock that removes itself in its step was still met, so the field does not count as clear in
// that frame.
TEST_F(AnimateTest, FieldClearIsWhetherAnyRockWasMet) {
  struct Case {
    bool rock;
    Does does;
    bool clear;
  };
  for (const Case c : {Case{false, Does::kNothing, true}, Case{true, Does::kNothing, false},
                       Case{true, Does::kRemoveSelf, false}}) {
    engine_->Actors.Clear();
    AddProbe("A", c.rock, c.does);
    engine_->Draw(target_);
    EXPECT_EQ(Game.FieldClear, c.clear) << c.rock << static_cast<int>(c.does);
  }
  engine_->Actors.Clear();
  engine_->Draw(target_);
  EXPECT_TRUE(Game.FieldClear);
  EXPECT_EQ(Game.RockCount, 0);
}

TEST_F(AnimateTest, BannerPlacementFollowsTheScreenWidth) {
  struct Case {
    int screen_w, screen_h, x, y;
  };
  // The banner is 300 x 45, so at (490, 550) it ends 10 pixels from the right edge and 5 from the
  // bottom of the 800 x 600 frame. A larger screen does not move it. A centred 640 x 480 screen
  // shows columns 80 to 719 and rows 60 to 539 of the frame, and at (390, 490) the banner fits
  // into that part.
  for (const Case c :
       {Case{800, 600, 490, 550}, Case{1024, 768, 490, 550}, Case{640, 480, 390, 490}}) {
    SCOPED_TRACE(c.screen_w);
    Game.ScreenWidth = c.screen_w;  // as the host's Reshape tells it
    Game.ScreenHeight = c.screen_h;
    engine_->Draw(target_);
    const gfx::Bitmap& back = engine_->ComposedFrame();
    const gfx::Color banner = CellColor(testing::kBanner, 0);
    EXPECT_EQ(back.Pixel(c.x, c.y), banner);
    EXPECT_EQ(back.Pixel(c.x + 299, c.y + 44), banner);
    EXPECT_EQ(back.Pixel(c.x - 1, c.y), kBackground);
    EXPECT_EQ(back.Pixel(c.x, c.y - 1), kBackground);
    EXPECT_EQ(back.Pixel(c.x + 300, c.y + 44), kBackground);
    EXPECT_EQ(back.Pixel(c.x + 299, c.y + 45), kBackground);
  }
}

// The frame covers x 100 to 899 and y 50 to 649 of the target, and the banner moves along, from
// (490, 550) to (590, 600). The one-time clear covers the 950 x 700 view, so x 960 keeps its old
// colour.
TEST_F(AnimateTest, TargetIsClearedOnceAndGetsTheFrameAtTheFieldOffset) {
  MemoryTarget target(1000, 700, gfx::Rgb(9, 9, 9));
  form_.ViewWidth = 950;
  form_.ViewHeight = 700;
  Game.FieldLeft = 100;
  Game.FieldTop = 50;
  engine_->Draw(target);
  const gfx::Bitmap& t = target.bitmap();
  EXPECT_TRUE(engine_->TargetCleared);
  EXPECT_EQ(t.Pixel(5, 5), gfx::kBlack);
  EXPECT_EQ(t.Pixel(99, 300), gfx::kBlack);
  EXPECT_EQ(t.Pixel(900, 300), gfx::kBlack);
  EXPECT_EQ(t.Pixel(960, 10), gfx::Rgb(9, 9, 9)) << "outside the view area";
  EXPECT_EQ(t.Pixel(100, 50), kBackground);
  EXPECT_EQ(t.Pixel(899, 649), kBackground);
  EXPECT_EQ(t.Pixel(590, 600), CellColor(testing::kBanner, 0));

  // Both marks lie outside the frame but inside the view. Only another clear could remove them, so
  // their survival shows that there was none.
  target.bitmap().SetPixel(5, 5, gfx::kRed);
  target.bitmap().SetPixel(900, 300, gfx::kRed);
  engine_->Draw(target);
  EXPECT_EQ(t.Pixel(5, 5), gfx::kRed) << "no second clear";
  EXPECT_EQ(t.Pixel(900, 300), gfx::kRed);
}

TEST_F(AnimateTest, NegativeFieldOffsetsCutTheEdgesOff) {
  MemoryTarget target(640, 480);
  Game.FieldLeft = -80;
  Game.FieldTop = -60;
  Probe& probe = AddProbe("A", false);
  // With offsets of -80 and -60 the frame's pixel (80, 60) lands on the target's origin. The
  // probe's square is 4 pixels wide, so (4, 4) is already background.
  probe.X = 80;
  probe.Y = 60;
  engine_->Draw(target);
  EXPECT_EQ(target.bitmap().Pixel(0, 0), kProbeInk);
  EXPECT_EQ(target.bitmap().Pixel(4, 4), kBackground);
  EXPECT_EQ(target.bitmap().Pixel(639, 479), engine_->ComposedFrame().Pixel(719, 539));
}

// Unlike a failing actor step, this error does reach the caller, and it must do so before the
// target is cleared or drawn on.
TEST_F(AnimateTest, FirstCompositionNeedsTheSceneForm) {
  Game.Dlg_Vorn = nullptr;
  MemoryTarget target(10, 10, gfx::kRed);
  EXPECT_THROW(engine_->Draw(target), std::logic_error);
  EXPECT_EQ(target.bitmap(), gfx::Bitmap(10, 10, gfx::kRed));
  EXPECT_FALSE(engine_->TargetCleared);
}

// Uses a real asteroid in place of a probe: its step removes it and appends three fragments, which
// the same pass then reaches at the end of the list.
TEST_F(AnimateTest, SplitFragmentsTakeTheirFirstStepInTheSameFrame) {
  Game.ShipHealth = 100;
  Game.ShipHealthMax = 100;
  auto asteroid = std::make_unique<TTor>();
  asteroid->Setup(0, 300, 200, 1.0, 1.0, &form_.Image1, nullptr);
  asteroid->PrepareBuffer();
  asteroid->Exploding = true;
  asteroid->Frame = 5;
  engine_->Add(std::move(asteroid));
  AddProbe("B", true);

  engine_->Draw(target_);
  EXPECT_TRUE(log_.empty()) << "B moved into the asteroid's place and was passed over";
  // The loop below indexes entries 1 to 3, so the test has to stop here if the list is shorter. B
  // is entry 0.
  ASSERT_EQ(engine_->Actors.Count(), 4);
  const int first_frames[] = {1, 11, 6};  // set up with 0, 10 and 5, then stepped once
  for (int i = 0; i < 3; ++i) {
    const TTor& f = engine_->Actors[1 + i];
    EXPECT_EQ(f.Class(), ActorClass::TOscoloc1);
    EXPECT_EQ(f.Frame, first_frames[i]);
    EXPECT_GE(std::abs(f.DX), 1.0) << "the minimum-speed rule ran";
  }
  // The asteroid and its three fragments were met and make 4. B is also a rock, but it was passed
  // over and is missing from the count.
  EXPECT_EQ(Game.RockCount, 4);
  EXPECT_FALSE(Game.FieldClear);
  EXPECT_EQ(Game.Score, 4);
}

}  // namespace
}  // namespace vorn::scene
