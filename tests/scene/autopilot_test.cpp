#include "scene/autopilot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "actors/fragments.h"
#include "actors/rocket.h"
#include "actors/route.h"
#include "scene/animate.h"
#include "scene/game_state.h"
#include "scene_test_support.h"

namespace vorn::scene {
namespace {

using testing::AddShip;
using testing::MakeRock;

TEST(BearingTest, DirectionsAroundTheShip) {
  struct Case {
    std::int32_t dx, dy, bearing;
  };
  // dx, dy: the ship's centre minus the rock's; y grows downward.
  for (const Case c : {
           Case{-7, 0, 360},      // right
           Case{-1000, 1, 0},     // right, a hair above
           Case{-1000, -1, 360},  // right, a hair below
           Case{-1, 1, 45},       // upper right
           Case{0, 5, 90},        // straight above
           Case{1, 1000, 90},     // above, a hair to the left
           Case{1, 1, 135},       // upper left
           Case{7, 0, 180},       // left
           Case{1, -1, 225},      // lower left
           Case{0, -5, 270},      // straight below
           Case{-1, -1, 315},     // lower right
           Case{-100, 400, 76},   // steep upper right
       }) {
    SCOPED_TRACE(::testing::Message() << "dx " << c.dx << " dy " << c.dy);
    EXPECT_EQ(Bearing(c.dx, c.dy), std::optional<std::int32_t>(c.bearing));
  }
}

TEST(BearingTest, RoundsToTheNearestDegree) {
  // atan(1/2) is 26.565 degrees: 360 - 26.565 rounds down, 360 - 153.435 rounds up.
  EXPECT_EQ(Bearing(-2, -1), std::optional<std::int32_t>(333));
  EXPECT_EQ(Bearing(2, -1), std::optional<std::int32_t>(207));
}

TEST(BearingTest, NoDirectionWhenTheCentresCoincide) {
  EXPECT_EQ(Bearing(0, 0), std::nullopt);
}

TEST(TargetHeadingTest, LastFrameIsAddedToNegativeHeadings) {
  struct Case {
    std::int32_t bearing, heading;
  };
  for (const Case c : {Case{0, 27}, Case{9, 27}, Case{10, 28}, Case{45, 31}, Case{79, 34},
                       Case{80, 0}, Case{89, 0}, Case{90, 1}, Case{180, 10}, Case{270, 19},
                       Case{279, 19}, Case{280, 20}, Case{359, 27}, Case{360, 28}}) {
    SCOPED_TRACE(c.bearing);
    EXPECT_EQ(TargetHeading(c.bearing), c.heading);
  }
  // 35 is never a target: LastFrame, not 36, is added.
  for (std::int32_t b = 0; b <= 360; ++b) EXPECT_NE(TargetHeading(b), 35) << b;
}

class AutoPilotTest : public testing::ActorTest {
 protected:
  AutoPilotTest() : background_(800, 600), engine_(&background_, Game) {}

  // The ship's centre is (kSx, kSy).
  static constexpr std::int32_t kShipX = 275;
  static constexpr std::int32_t kShipY = 287;
  static constexpr std::int32_t kSx = kShipX + 32;
  static constexpr std::int32_t kSy = kShipY + 32;

  actors::TRocket& Ship(std::int32_t frame) { return AddShip(engine_, kShipX, kShipY, frame); }

  // A large asteroid whose centre lies at the ship's centre minus (dx, dy): Bearing(dx, dy)
  // is its direction.
  void RockAtBearingOffset(std::int32_t dx, std::int32_t dy) {
    engine_.Add(MakeRock(kSx - dx - 32, kSy - dy - 32));
  }

  // What ApplyControls made of the keys the autopilot pressed on a ship at rest.
  static std::string Pressed(const actors::TRocket& ship) {
    std::string keys = ship.FireRequest == actors::TRocket::kFireWanted ? "space" : "";
    if (ship.Speed > 0) keys += "+up";
    if (ship.Speed < 0) keys += "+down";
    return keys.empty() ? "none" : keys;
  }

  gfx::Bitmap background_;
  TAnimate engine_;
};

TEST_F(AutoPilotTest, OneStepTowardTheTargetHeadingThenTheAimedTest) {
  struct Case {
    const char* what;
    std::int32_t frame;   // heading before
    std::int32_t dx, dy;  // where the rock lies (see RockAtBearingOffset)
    std::int32_t after;   // heading after
    const char* keys;
  };
  for (const Case c : {
           Case{"12 toward 10: within one after the turn", 12, 200, 0, 11, "space+up"},
           Case{"10 on target 10: no turn", 10, 200, 0, 10, "space+up"},
           Case{"9 toward 10", 9, 200, 0, 10, "space+up"},
           Case{"1 toward 34 turns the long way, not aimed", 1, -100, 400, 2, "none"},
           Case{"35 toward 34", 35, -100, 400, 34, "space+up"},
           Case{"40 toward 10 is clamped to 35", 40, 200, 0, 35, "none"},
           Case{"-5 toward 10 is clamped to 0", -5, 200, 0, 0, "none"},
           Case{"-3 toward 0: -2, clamped to 0, then aimed", -3, -10, 114, 0, "space+up"},
       }) {
    SCOPED_TRACE(c.what);
    engine_.Actors.Clear();
    Game.Controls.reset();
    actors::TRocket& ship = Ship(c.frame);
    RockAtBearingOffset(c.dx, c.dy);
    AutoPilot(engine_);
    EXPECT_EQ(ship.Frame, c.after);
    EXPECT_EQ(Pressed(ship), c.keys);
    EXPECT_TRUE(Game.Controls.none());
  }
}

TEST_F(AutoPilotTest, ThrustAboveAHundredPixelsReverseAtAHundred) {
  // The distance is from the rock's top-left corner to the ship's centre. A rock whose
  // corner is 100 or 101 pixels to the right has its centre a little below right: bearing
  // 346, target heading 26.
  struct Case {
    std::int32_t corner_dx;
    const char* keys;
    int sound;
  };
  for (const Case c : {Case{100, "space+down", 7}, Case{101, "space+up", 6}}) {
    SCOPED_TRACE(c.corner_dx);
    engine_.Actors.Clear();
    played.clear();
    actors::TRocket& ship = Ship(26);
    engine_.Add(MakeRock(kSx + c.corner_dx, kSy));
    AutoPilot(engine_);
    EXPECT_EQ(ship.Frame, 26);
    EXPECT_EQ(Pressed(ship), c.keys);
    EXPECT_EQ(played, std::vector<int>{c.sound});
  }
}

TEST_F(AutoPilotTest, NearestRockWinsAndATieGoesToTheEarlier) {
  // Two corners 200 pixels away on either side: A to the right (target heading 27), B to
  // the left (11). A heading of 20 turns toward whichever is the target.
  auto rock_a = [&] { return MakeRock(kSx + 200, kSy); };
  auto rock_b = [&] { return MakeRock(kSx - 200, kSy); };

  actors::TRocket& first = Ship(20);
  engine_.Add(rock_a());
  engine_.Add(rock_b());
  AutoPilot(engine_);
  EXPECT_EQ(first.Frame, 21);

  engine_.Actors.Clear();
  actors::TRocket& second = Ship(20);
  engine_.Add(rock_b());
  engine_.Add(rock_a());
  AutoPilot(engine_);
  EXPECT_EQ(second.Frame, 19);

  // One pixel nearer wins over the list order.
  engine_.Actors.Clear();
  actors::TRocket& third = Ship(20);
  engine_.Add(rock_a());
  engine_.Add(MakeRock(kSx - 199, kSy));
  AutoPilot(engine_);
  EXPECT_EQ(third.Frame, 19);
}

TEST_F(AutoPilotTest, OnlyRocksAreTargets) {
  // Debris and a shot right on the ship are passed over; fragments and splinters count.
  actors::TRocket& ship = Ship(12);
  auto debris = std::make_unique<actors::TOscRocket>();
  debris->Setup(0, kSx, kSy, 0, 0, &testing::MainSheet(), nullptr);
  engine_.Add(std::move(debris));
  auto shot = std::make_unique<actors::TRoute>();
  shot->Setup(0, kSx + 1, kSy + 1, 0, 0, nullptr, nullptr);
  engine_.Add(std::move(shot));
  RockAtBearingOffset(200, 0);  // target heading 10
  AutoPilot(engine_);
  EXPECT_EQ(ship.Frame, 11);

  // A splinter nearer than the asteroid, straight above: bearing 90, target heading 1.
  auto splinter = std::make_unique<actors::TOscoloc2>();
  splinter->Setup(0, kSx - 8, kSy - 58, 0, 0, &testing::MainSheet(), nullptr);
  engine_.Add(std::move(splinter));
  AutoPilot(engine_);
  EXPECT_EQ(ship.Frame, 10);
}

TEST_F(AutoPilotTest, NoShipNoAction) {
  Game.Controls.set(65);
  engine_.Add(MakeRock(100, 100));
  AutoPilot(engine_);
  EXPECT_TRUE(Game.Controls.test(65)) << "ApplyControls ran without a ship";
  EXPECT_TRUE(played.empty());
}

TEST_F(AutoPilotTest, NoRockLeavesTheHeadingAndStillAppliesTheControls) {
  actors::TRocket& ship = Ship(17);
  Game.Controls.set(65);  // a key without effect shows whether ApplyControls ran
  AutoPilot(engine_);
  EXPECT_EQ(ship.Frame, 17);
  EXPECT_EQ(Pressed(ship), "none");
  EXPECT_TRUE(Game.Controls.none());
}

TEST_F(AutoPilotTest, RockCentredOnTheShipLeavesHeadingAndKeysAlone) {
  actors::TRocket& ship = Ship(17);
  engine_.Add(MakeRock(kShipX, kShipY));  // same 64 x 64 frame: the centres coincide
  RockAtBearingOffset(200, 0);            // farther away; not the target
  Game.Controls.set(65);
  AutoPilot(engine_);
  EXPECT_EQ(ship.Frame, 17);
  EXPECT_EQ(Pressed(ship), "none");
  EXPECT_TRUE(Game.Controls.none()) << "ApplyControls still runs";
}

TEST_F(AutoPilotTest, AnExplodingShipIsSteeredAndGetsItsKeys) {
  // While exploding, Frame is the explosion cell; the autopilot moves it all the same.
  actors::TRocket& ship = Ship(4);
  ship.Health = actors::TRocket::kExploding;
  RockAtBearingOffset(100, 100);  // upper left: bearing 135, target heading 5
  AutoPilot(engine_);
  EXPECT_EQ(ship.Frame, 5);
  EXPECT_EQ(Pressed(ship), "space+up");

  engine_.Actors.Clear();
  actors::TRocket& far = Ship(2);
  far.Health = actors::TRocket::kExploding;
  RockAtBearingOffset(200, 0);  // target heading 10
  AutoPilot(engine_);
  EXPECT_EQ(far.Frame, 3);
  EXPECT_EQ(Pressed(far), "none");
}

}  // namespace
}  // namespace vorn::scene
