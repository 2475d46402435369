/*
 * Steps a birth animation through its whole life inside an engine and checks what it leaves
 * behind. The birth sits between two plain markers, so the tests can see both that it gives up its
 * own place and that the ship joins at the end of the list. Nine steps draw nine cells, and the
 * ninth also replaces the birth by the ship; a strike sets the count back to the start, but only
 * once.
 */
#include "actors/birth.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "actors/actor_list.h"
#include "actors/rocket.h"
#include "actors/ship_test_support.h"

namespace vorn::actors {
namespace {

using testing::BirthStrip;
using testing::CellColor;
using testing::ShipSheet;

class BirthTest : public testing::EngineTest {
 protected:
  // A birth made as both of its creators make it, between two other actors: [A, birth, B].
  void SetUp() override {
    engine_.Add(Marker(1));
    auto birth = NewActor<TBIRTH>();
    // The speed 3, 4 is there to be ignored: the birth must end up with DX and DY at 0.
    birth->Setup(0, 192, 192, 3, 4, &BirthStrip(), &ShipSheet());
    birth->SetEngine(&engine_);
    birth->PrepareBuffer();
    engine_.Add(std::move(birth));
    engine_.Add(Marker(2));
  }

  // A bystander that nobody steps, known by its X.
  std::unique_ptr<TTor> Marker(int x) {
    auto a = NewActor<TTor>();
    a->Setup(0, x, 0, 0, 0, nullptr, nullptr);
    return a;
  }

  TTor& birth() { return engine_.Actors[1]; }
  // Index 1 is right only until the hand-over; afterwards the second marker stands there.
  void StepBirth() { birth().Step(canvas_, engine_.Actors, 1); }
};

TEST_F(BirthTest, SetupStandsStillAndPlaysItsSoundOnce) {
  const TTor& b = birth();
  EXPECT_EQ(b.Class(), ActorClass::TBIRTH);
  EXPECT_EQ(b.Width, 230);
  EXPECT_EQ(b.Height, 255);
  EXPECT_EQ(b.SheetTop, 0);
  EXPECT_EQ(b.SheetColumns, 1);
  EXPECT_EQ(b.DX, 0.0);
  EXPECT_EQ(b.DY, 0.0);
  ASSERT_TRUE(b.Buffer);
  EXPECT_EQ(b.Buffer->width(), 230);
  EXPECT_EQ(b.Buffer->height(), 255);
  EXPECT_EQ(played, std::vector<int>{2});
}

TEST_F(BirthTest, DrawsNineFramesThenHandsTheShipOver) {
  // Cleared first, so that the true seen at the end can only come from the hand-over.
  Game.ShipInPlay = false;
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    ClearBack();
    ASSERT_EQ(engine_.Actors[1].Class(), ActorClass::TBIRTH);
    StepBirth();
    // Frame k covers (192, 192)-(422, 447), its black corner left out.
    EXPECT_EQ(back_.Pixel(192, 192), CellColor(testing::kBirthCells, k));
    EXPECT_EQ(back_.Pixel(421, 446), CellColor(testing::kBirthCells, k));
    EXPECT_EQ(back_.Pixel(192, 446), kBack);
    EXPECT_EQ(back_.Pixel(422, 300), kBack);
    EXPECT_EQ(back_.Pixel(300, 447), kBack);
    if (k < 8) {
      EXPECT_EQ(engine_.Ship, nullptr);
      EXPECT_EQ(engine_.Actors.Count(), 3);
    }
  }

  // [A, birth, B] became [A, B, ship].
  ASSERT_EQ(engine_.Actors.Count(), 3);
  EXPECT_EQ(engine_.Actors[0].X, 1);
  EXPECT_EQ(engine_.Actors[1].X, 2);
  ASSERT_EQ(engine_.Actors[2].Class(), ActorClass::TRocket);
  const auto& ship = static_cast<const TRocket&>(engine_.Actors[2]);
  EXPECT_EQ(engine_.Ship, &ship);
  // The 64-pixel ship is centred in the 230 x 255 frame: 192 + (230 - 64) / 2 = 275, and 192 +
  // (255 - 64) / 2 = 287 with the half dropped.
  EXPECT_EQ(ship.X, 275);
  EXPECT_EQ(ship.Y, 287);
  EXPECT_EQ(ship.Frame, 0);
  EXPECT_EQ(ship.Speed, 0.0);
  EXPECT_EQ(ship.Health, 100);
  EXPECT_EQ(ship.ShieldTime, 100);
  EXPECT_EQ(ship.Animate, &engine_);
  EXPECT_EQ(ship.Sheet, &ShipSheet());
  EXPECT_EQ(ship.AuxSheet, nullptr);
  ASSERT_TRUE(ship.Buffer);
  EXPECT_EQ(ship.Buffer->width(), 64);
  EXPECT_TRUE(Game.ShipInPlay);
  EXPECT_EQ(played, std::vector<int>{2});
}

TEST_F(BirthTest, AStrikeStartsTheAnimationAgainOnce) {
  for (int k = 0; k < 4; ++k) StepBirth();
  EXPECT_EQ(birth().Frame, 4);
  birth().Hit(1, engine_.Actors);
  EXPECT_EQ(birth().Frame, 0);
  birth().Hit(1, engine_.Actors);
  for (int k = 0; k < 3; ++k) StepBirth();
  // Of the repeated strikes only this one tells: at frame 0 a restart would not show, at frame 3
  // it would.
  birth().Hit(1, engine_.Actors);
  EXPECT_EQ(birth().Frame, 3) << "a second strike changes nothing";
  EXPECT_EQ(played, (std::vector<int>{2, 3})) << "no second birth sound";

  // Three steps have passed since the strike; these five make eight.
  for (int k = 3; k < 8; ++k) StepBirth();
  EXPECT_EQ(engine_.Ship, nullptr) << "the ship comes nine steps after the strike";
  StepBirth();
  EXPECT_NE(engine_.Ship, nullptr);
}

TEST_F(BirthTest, WithoutAnEngineTheHandOverFailsCleanly) {
  static_cast<TBIRTH&>(birth()).SetEngine(nullptr);
  // Jumps to the last cell, so a single step reaches the hand-over.
  birth().Frame = 8;
  EXPECT_THROW(StepBirth(), std::logic_error);
  EXPECT_EQ(engine_.Actors.Count(), 3);
  EXPECT_EQ(engine_.Actors[1].Class(), ActorClass::TBIRTH);
}

}  // namespace
}  // namespace vorn::actors
