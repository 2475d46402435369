/*
 * Checks the player's ship from its controls to its death: heading, speed limits, wrap-around,
 * firing, contact with rocks, shield and explosion. Tests place a ship and rocks through the
 * fixture, set the ship's fields directly and call StepShip, then read the ship, the actor list,
 * the sounds in played and the pixels of back_. One step of a living ship covers movement,
 * contact, drawing and firing, so several tests pin down the order of these parts. Once Health has
 * run out, steps play the explosion instead, and its end removes the ship from the list and from
 * the engine.
 */
#include "actors/rocket.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/actor_list.h"
#include "actors/fragments.h"
#include "actors/game_message.h"
#include "actors/route.h"
#include "actors/ship_test_support.h"

namespace vorn::actors {
namespace {

using testing::CellColor;
using testing::ScriptedRandom;
using testing::ShipSheet;

class RocketTest : public testing::EngineTest {
 protected:
  // A ship as the birth makes it, handed to the engine; no shield unless asked.
  TRocket& AddShip(int x, int y, int frame = 0, int shield = 0) {
    // PrepareBuffer comes after Setup because Setup sets the width and height the work bitmap
    // takes. The reference is taken before the move, which leaves the local pointer empty while
    // the ship itself stays at its address.
    auto ship = NewActor<TRocket>();
    ship->Setup(frame, x, y, 0, 0, &ShipSheet(), nullptr);
    ship->PrepareBuffer();
    ship->SetEngine(&engine_);
    ship->ShieldTime = shield;
    TRocket& ref = *ship;
    engine_.AddShip(std::move(ship));
    return ref;
  }

  // The tests step the ship alone, so a rock stays exactly where it was put in spite of its speed
  // of 1, and the coordinates worked out below hold over several steps.
  template <class Kind>
  TTor& AddRock(int x, int y, bool exploding = false) {
    auto rock = std::make_unique<Kind>();
    rock->Setup(0, x, y, 1, 1, &ShipSheet(), nullptr);
    rock->PrepareBuffer();
    rock->Exploding = exploding;
    TTor& ref = *rock;
    engine_.Add(std::move(rock));
    return ref;
  }

  TActorList& list() { return engine_.Actors; }
  int IndexOfShip() const { return engine_.Actors.IndexOf(engine_.Ship); }
  // The index is looked up for each step because it depends on what stands before the ship in the
  // list. engine_.Ship must not be null here, so a test may not call this again once the ship has
  // left.
  void StepShip() { engine_.Ship->Step(canvas_, engine_.Actors, IndexOfShip()); }
};

// ---- HeadingVector ----

TEST(HeadingVector, LengthFourAlongTheGivenHeadings) {
  struct Case {
    int frame, vx, vy;
  };
  // Headings are 10 degrees apart, counter-clockwise from straight up, and both components are cut
  // toward zero. Heading 1 at length 4 gives 4 sin 10 = 0.69 and 4 cos 10 = 3.94, hence (0, -3)
  // and not the rounded (-1, -4).
  for (const Case c : {Case{0, 0, -4}, Case{1, 0, -3}, Case{2, -1, -3}, Case{4, -2, -3},
                       Case{9, -4, 0}, Case{18, 0, 4}, Case{27, 4, 0}}) {
    EXPECT_EQ(TRocket::HeadingVector(c.frame, 4), (HeadingPair{c.vx, c.vy})) << c.frame;
  }
}

// Off the axes both the sine and the cosine are below 1 in size, so cutting toward zero leaves (0,
// 0): a ship at speed 1 stands still on 32 of the 36 headings.
TEST(HeadingVector, LengthOneMovesOnlyAlongTheAxes) {
  for (int frame = 0; frame <= 35; ++frame) {
    HeadingPair want{0, 0};
    if (frame == 0) want = {0, -1};
    if (frame == 9) want = {-1, 0};
    if (frame == 18) want = {0, 1};
    if (frame == 27) want = {1, 0};
    EXPECT_EQ(TRocket::HeadingVector(frame, 1), want) << frame;
    // A negative length points the other way: flying backwards.
    EXPECT_EQ(TRocket::HeadingVector(frame, -1), (HeadingPair{-want.vx, -want.vy})) << frame;
  }
}

// ---- Setup, ApplyControls, Hit ----

TEST_F(RocketTest, SetupGivesTheShipItsConstants) {
  TRocket& ship = AddShip(10, 20, 7);
  EXPECT_EQ(ship.Class(), ActorClass::TRocket);
  EXPECT_EQ(ship.SheetTop, 0);
  EXPECT_EQ(ship.SheetColumns, 6);
  EXPECT_EQ(ship.Width, 64);
  EXPECT_EQ(ship.Height, 64);
  EXPECT_EQ(ship.Frame, 7);
  EXPECT_EQ(ship.Health, 100);
  EXPECT_EQ(ship.HealthMax, 100);
  EXPECT_EQ(ship.Energy, 1000);
  EXPECT_EQ(ship.EnergyMax, 1000);
  EXPECT_EQ(ship.Speed, 0.0);
  EXPECT_EQ(ship.FireRequest, 0);
  EXPECT_EQ(ship.ShotCooldown, 0);
  EXPECT_EQ(Game.ShipHealthMax, 100);
}

// A press changes the speed by 1 and sounds only if it changes something. With the limit at 4,
// five presses up give 1, 2, 3, 4, 4 and four sounds; nine presses down need eight to get from 4
// to -4, and the ninth is silent.
TEST_F(RocketTest, SpeedStaysWithinFourTimesTheGear) {
  TRocket& ship = AddShip(100, 100);
  for (int i = 0; i < 5; ++i) {
    Game.Controls.set(scene::kKeyUp);
    ship.ApplyControls();
    EXPECT_TRUE(Game.Controls.none());
  }
  EXPECT_EQ(ship.Speed, 4.0);
  EXPECT_EQ(played, (std::vector<int>{6, 6, 6, 6})) << "the fifth press changes nothing";

  played.clear();
  for (int i = 0; i < 9; ++i) {
    Game.Controls.set(scene::kKeyDown);
    ship.ApplyControls();
  }
  EXPECT_EQ(ship.Speed, -4.0);
  EXPECT_EQ(played, std::vector<int>(8, 7));
}

// The limit is strict: 105 is enough, 100 is not. Too little energy keeps a new request from being
// made but does not withdraw one already pending, as the last two cases show.
TEST_F(RocketTest, FireIsRequestedOnlyAboveOneHundredEnergy) {
  struct Case {
    int energy, pending, want;
  };
  for (const Case c : {Case{105, 0, 55}, Case{100, 0, 0}, Case{100, 55, 55}, Case{5, 55, 55}}) {
    SCOPED_TRACE(c.energy);
    TRocket& ship = AddShip(100, 100);
    ship.Energy = c.energy;
    ship.FireRequest = c.pending;
    Game.Controls.set(scene::kKeySpace);
    ship.ApplyControls();
    EXPECT_EQ(ship.FireRequest, c.want);
    EXPECT_EQ(ship.Speed, 0.0);
    EXPECT_TRUE(Game.Controls.none());
  }
  EXPECT_TRUE(played.empty());
}

// The speed is already at its limit, so even the up key has no effect, and the other two keys have
// no action. All must still be cleared, or they would count again at the next call.
TEST_F(RocketTest, ControlsAreEmptiedAlsoWhenNoKeyActs) {
  TRocket& ship = AddShip(100, 100);
  ship.Speed = 4;
  Game.Controls.set(scene::kKeyUp);
  Game.Controls.set(65);
  Game.Controls.set(255);
  ship.ApplyControls();
  EXPECT_TRUE(Game.Controls.none());
  EXPECT_EQ(ship.Speed, 4.0);
  EXPECT_TRUE(played.empty());
}

// Other kinds go back to frame 0 when hit; for the ship Frame is its heading, so it must stay 12.
// The ship loses health through the contact test in its own step instead.
TEST_F(RocketTest, HitDoesNothing) {
  TRocket& ship = AddShip(100, 100, 12);
  ship.Hit(IndexOfShip(), list());
  EXPECT_FALSE(ship.Exploding);
  EXPECT_EQ(ship.Frame, 12);
  EXPECT_EQ(ship.Health, 100);
  EXPECT_TRUE(played.empty());
}

// ---- Flight and drawing ----

struct Flight {
  int x, y, frame;
  double speed;
  int want_x, want_y;
};

class RocketFlight : public RocketTest, public ::testing::WithParamInterface<Flight> {};

// The new position is tested, not the old one. From x = -61 a move of -4 gives -65, which is past
// -64, so the ship comes back at 800 - 4 = 796; from -60 it reaches -64 and stays. On the right
// 861 + 4 = 865 is past 864 and gives -64 + 4 = -60.
TEST_P(RocketFlight, MovesAlongItsHeadingAndWrapsAround) {
  const Flight f = GetParam();
  TRocket& ship = AddShip(f.x, f.y, f.frame);
  ship.Speed = f.speed;
  StepShip();
  EXPECT_EQ(ship.X, f.want_x);
  EXPECT_EQ(ship.Y, f.want_y);
  const HeadingPair v = TRocket::HeadingVector(f.frame, f.speed);
  EXPECT_EQ(ship.DX, v.vx);
  EXPECT_EQ(ship.DY, v.vy);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RocketFlight,
    ::testing::Values(
        // At rest nothing moves; at speed 1 only the four axis headings move.
        Flight{300, 300, 5, 0, 300, 300}, Flight{300, 300, 1, 1, 300, 300},
        Flight{300, 300, 0, 1, 300, 299}, Flight{300, 300, 9, 1, 299, 300},
        Flight{300, 300, 18, -1, 300, 299}, Flight{300, 300, 27, 1, 301, 300},
        Flight{300, 300, 4, 4, 298, 297},
        // Out on the left: back at 800 + DX. Out across the top: back at 664 + DY.
        Flight{-61, 300, 9, 4, 796, 300}, Flight{-60, 300, 9, 4, -64, 300},
        Flight{300, -61, 0, 4, 300, 660}, Flight{300, -60, 0, 4, 300, -64},
        // On the right and the bottom the ship goes 64 further than out of sight.
        Flight{861, 300, 27, 4, -60, 300}, Flight{860, 300, 27, 4, 864, 300},
        Flight{300, 661, 18, 4, 300, -60}, Flight{300, 660, 18, 4, 300, 664},
        // Flying backwards across the left edge.
        Flight{-61, 300, 27, -4, 796, 300}));

// The shield time is counted down before the ring is drawn, so a time of 2 shows the ring for one
// step and not for two. The ship's cell covers x 200 to 263 and y 100 to 163, with its centre at
// (232, 132).
TEST_F(RocketTest, DrawsItsHeadingCellAndTheShieldRingOverIt) {
  TRocket& ship = AddShip(200, 100, 14, 2);
  StepShip();  // ShieldTime 2 -> 1: ring
  EXPECT_EQ(back_.Pixel(232, 132), CellColor(testing::kShieldRing, 0));
  EXPECT_EQ(back_.Pixel(232, 162), CellColor(testing::kShipCells, 14)) << "below the ring";
  EXPECT_EQ(back_.Pixel(199, 132), kBack);
  EXPECT_EQ(back_.Pixel(264, 132), kBack);
  ClearBack();
  StepShip();  // 1 -> 0: no ring
  EXPECT_EQ(ship.ShieldTime, 0);
  EXPECT_EQ(back_.Pixel(232, 132), CellColor(testing::kShipCells, 14));
  EXPECT_EQ(back_.Pixel(263, 163), CellColor(testing::kShipCells, 14));
  EXPECT_EQ(back_.Pixel(201, 163), kBack) << "the cell's bottom-left colour is left out";
}

// ---- Firing ----

TEST_F(RocketTest, ARequestFiresOnTheThirdStep) {
  // Heading 9 at speed 2 moves the ship 2 to the left per step: 298, 296, 294. The cooldown reads
  // 2 after the second step; the third fires and sets it back to 0. The shot starts after that
  // move, at 294 + 32 = 326. Energy cannot rise above its maximum of 1000 during the wait.
  TRocket& ship = AddShip(300, 300, 9);
  ship.Speed = 2;
  ship.FireRequest = TRocket::kFireWanted;
  StepShip();
  StepShip();
  EXPECT_EQ(ship.ShotCooldown, 2);
  EXPECT_EQ(list().Count(), 1) << "no shot on the first two steps";
  EXPECT_EQ(ship.Energy, 1000);
  EXPECT_TRUE(played.empty());

  StepShip();
  ASSERT_EQ(list().Count(), 2);
  const TTor& shot = list()[1];
  EXPECT_EQ(shot.Class(), ActorClass::TRoute);
  EXPECT_EQ(shot.X, 294 + 32) << "from the centre after this step's move";
  EXPECT_EQ(shot.Y, 300 + 32);
  EXPECT_EQ(shot.DX, -25.0);
  EXPECT_EQ(shot.DY, 0.0);
  EXPECT_TRUE(shot.Active);
  EXPECT_FALSE(shot.Buffer);
  EXPECT_EQ(ship.Energy, 905);
  EXPECT_EQ(ship.FireRequest, 0);
  EXPECT_EQ(ship.ShotCooldown, 0);
  EXPECT_EQ(played, std::vector<int>{0});

  // Without a request the cooldown does not count; energy comes back 5 per step.
  StepShip();
  EXPECT_EQ(ship.ShotCooldown, 0);
  EXPECT_EQ(ship.Energy, 910);
}

// ---- Collisions ----

TEST_F(RocketTest, ContactCostsHealthByTheKindOfRock) {
  struct Case {
    ActorClass kind;
    int damage;
  };
  for (const Case c : {Case{ActorClass::TTor, 15}, Case{ActorClass::TOscoloc1, 10},
                       Case{ActorClass::TOscoloc2, 4}}) {
    SCOPED_TRACE(ClassName(c.kind));
    // Clearing the list destroys the ship of the round before, whose destructor sets engine_.Ship
    // to null, so each case starts with one ship and one rock.
    engine_.Actors.Clear();
    played.clear();
    TRocket& ship = AddShip(300, 300);
    // The rock covers the ship's centre (332, 332).
    TTor& rock = c.kind == ActorClass::TTor        ? AddRock<TTor>(320, 320)
                 : c.kind == ActorClass::TOscoloc1 ? AddRock<TOscoloc1>(320, 320)
                                                   : AddRock<TOscoloc2>(325, 325);
    StepShip();
    EXPECT_EQ(ship.Health, 100 - c.damage);
    EXPECT_EQ(Game.ShipHealth, 100 - c.damage);
    EXPECT_TRUE(rock.Exploding);
    EXPECT_EQ(played.size(), 1u);
    // The rock explodes and ignores further hits, yet every step of contact costs again.
    StepShip();
    EXPECT_EQ(ship.Health, 100 - 2 * c.damage);
    EXPECT_EQ(played.size(), 1u);
  }
}

TEST_F(RocketTest, EachOfTheSevenPointsTouches) {
  // Heading 4 at length 32 gives (hx, hy) = (-20, -24); the centre of a ship at (300, 300)
  // is (332, 332). A 16 x 16 splinter around each of the seven points, and around the tail
  // and the half-way tail, which are not tested.
  struct Case {
    int px, py;
    bool touches;
  };
  // The side points are mirror images of the nose across the axes, not turned by 90 degrees: (332
  // + 20, 332 - 24) = (352, 308) and (332 - 20, 332 + 24) = (312, 356). Neighbouring points are at
  // least 10 apart across or 12 down, more than the 8 from a splinter's middle to its edge, so
  // each splinter holds just one of the nine points.
  for (const Case c : {Case{332, 332, true}, Case{312, 308, true}, Case{352, 308, true},
                       Case{312, 356, true}, Case{322, 320, true}, Case{342, 320, true},
                       Case{322, 344, true}, Case{352, 356, false}, Case{342, 344, false}}) {
    SCOPED_TRACE(::testing::Message() << c.px << "," << c.py);
    engine_.Actors.Clear();
    TRocket& ship = AddShip(300, 300, 4);
    AddRock<TOscoloc2>(c.px - 8, c.py - 8);
    StepShip();
    EXPECT_EQ(ship.Health, c.touches ? 96 : 100);
  }
}

TEST_F(RocketTest, AMovingShipTestsWhereItStoodBeforeThisStepsMove) {
  // Heading 9 at speed 4: the ship moves from (300, 300) to (296, 300). Its points before the
  // move lie on the row y = 332 at x 300, 316, 332, 348 and 364; after it they would lie at
  // 296, 312, 328, 344 and 360. A splinter from x 361 to 377 holds only the old 364; one from
  // x 281 to 297 holds only the new 296.
  struct Case {
    int rock_x;
    bool touches;
  };
  for (const Case c : {Case{361, true}, Case{281, false}}) {
    SCOPED_TRACE(c.rock_x);
    engine_.Actors.Clear();
    TRocket& ship = AddShip(300, 300, 9);
    ship.Speed = 4;
    TTor& rock = AddRock<TOscoloc2>(c.rock_x, 324);
    StepShip();
    EXPECT_EQ(ship.X, 296) << "the ship did move in this step";
    EXPECT_EQ(ship.Health, c.touches ? 96 : 100);
    EXPECT_EQ(rock.Exploding, c.touches);
  }
}

TEST_F(RocketTest, APointOnTheRocksEdgeDoesNotTouch) {
  // Heading 9: the points lie on the row y = 332, at x 300, 316, 332, 348 and 364.
  TRocket& ship = AddShip(300, 300, 9);
  // A point must lie strictly inside. The remaining points miss both rocks: 316 is right of the
  // second rock's edge at 306 and left of the first, and 364 is beyond the first rock's edge at
  // 348.
  AddRock<TOscoloc2>(332, 324);  // (332, 332) on its left edge, (348, 332) on its right
  AddRock<TOscoloc2>(290, 332);  // (300, 332) on its top edge
  StepShip();
  EXPECT_EQ(ship.Health, 100);
}

TEST_F(RocketTest, TheShieldProtectsForOneHundredStepsAndShowsForNinetyNine) {
  TRocket& ship = AddShip(300, 300, 0, 100);
  TTor& rock = AddRock<TTor>(300, 300);
  // In step 100 the time goes from 1 to 0: the ring is already gone, but the contact still costs
  // nothing. Step 101 starts with 0, and the rock, though exploding since its first contact, takes
  // 15.
  for (int step = 1; step <= 100; ++step) {
    ClearBack();
    StepShip();
    ASSERT_EQ(ship.Health, 100) << step;
    const gfx::Color centre = back_.Pixel(332, 332);
    if (step <= 99) {
      ASSERT_EQ(centre, CellColor(testing::kShieldRing, 0)) << step;
    } else {
      ASSERT_EQ(centre, CellColor(testing::kShipCells, 0)) << step;
    }
  }
  EXPECT_TRUE(rock.Exploding) << "a protected ship still sets the rock off";
  EXPECT_EQ(ship.ShieldTime, 0);
  StepShip();
  EXPECT_EQ(ship.Health, 85);
}

TEST_F(RocketTest, SeveralRocksCostInOneStepAndTheLastHealthShowsTheFirstCell) {
  TRocket& ship = AddShip(300, 300, 0);
  // The rocks cost 15 + 10 = 25, more than the 20 left. Health then takes the marker kExploding,
  // while Game.ShipHealth gets 0. Frame changes from a heading to the number of the next explosion
  // cell, so it reads 1 after cell 0.
  ship.Health = 20;
  AddRock<TTor>(310, 310);
  AddRock<TOscoloc1>(320, 320);
  StepShip();
  EXPECT_EQ(ship.Health, TRocket::kExploding);
  EXPECT_EQ(Game.ShipHealth, 0);
  EXPECT_EQ(ship.Frame, 1) << "cell 0 drawn in this very step";
  EXPECT_EQ(back_.Pixel(348, 348), CellColor(testing::kExplosion, 0));
  EXPECT_EQ(ship.X, 300) << "no flight while exploding";
}

TEST_F(RocketTest, AnExplodingShipTouchesNothing) {
  TRocket& ship = AddShip(300, 300);
  TTor& rock = AddRock<TTor>(300, 300);
  // Set by hand together with Frame, this puts the ship in the middle of its explosion, with cell
  // 2 as the next one to draw.
  ship.Health = TRocket::kExploding;
  ship.Frame = 2;
  StepShip();
  EXPECT_FALSE(rock.Exploding);
  EXPECT_EQ(ship.Health, TRocket::kExploding);
  EXPECT_EQ(ship.Frame, 3) << "the explosion goes on";
  EXPECT_TRUE(played.empty());
}

// ---- Explosion ----

// The autopilot's turn between the ship's steps: one step toward t, then the clamp.
void Turn(TRocket& ship, int t) {
  // If this line brings Frame up to t, the next one finds them equal and leaves it, so a turn
  // moves by one at most and does not swing back.
  if (ship.Frame < t) ++ship.Frame;
  if (ship.Frame > t) --ship.Frame;
  if (ship.Frame < 0) ship.Frame = 0;
  if (ship.Frame > 35) ship.Frame = 35;
}

struct Cells {
  std::optional<int> target;  // none: no rock, the autopilot does not turn
  std::vector<int> cells;     // explosion cells seen, one per step
  bool gone;                  // the ship has left after those steps
};

class ExplosionCells : public RocketTest, public ::testing::WithParamInterface<Cells> {};

// Each step draws cell Frame and adds 1, and the turns in between change the same field. With
// target 5 the first step draws 0 and leaves 1; turned to 2, drawn, 3; turned to 4, drawn, 5; then
// 5 is drawn and the ship goes. With target 2 each turn brings 3 back to 2, so the explosion does
// not end.
TEST_P(ExplosionCells, FollowTheAutopilotsTurns) {
  const Cells c = GetParam();
  TRocket& ship = AddShip(300, 200, 17);
  ship.Health = 0;
  std::vector<int> seen;
  for (std::size_t step = 0; step < c.cells.size(); ++step) {
    // StepShip goes through engine_.Ship, so a ship that leaves too early must stop the test here.
    // After the loop ship may refer to a destroyed actor and is not used.
    ASSERT_NE(engine_.Ship, nullptr) << step;
    if (c.target) Turn(*engine_.Ship, *c.target);
    ClearBack();
    StepShip();
    // The 96 x 96 flash from the ship's corner: its middle is at (348, 248).
    for (int e = 0; e < 6; ++e) {
      if (back_.Pixel(348, 248) == CellColor(testing::kExplosion, e)) seen.push_back(e);
    }
    EXPECT_EQ(back_.Pixel(395, 295), back_.Pixel(348, 248)) << "reaches (395, 295)";
    EXPECT_EQ(back_.Pixel(396, 248), kBack);
  }
  EXPECT_EQ(seen, c.cells);
  EXPECT_EQ(engine_.Ship == nullptr, c.gone);
}

INSTANTIATE_TEST_SUITE_P(Table, ExplosionCells,
                         ::testing::Values(Cells{std::nullopt, {0, 1, 2, 3, 4, 5}, true},
                                           Cells{5, {0, 2, 4, 5}, true},
                                           Cells{30, {0, 2, 4, 5}, true},
                                           Cells{0, {0, 0, 0, 0, 0, 0, 0}, false},
                                           Cells{1, {0, 1, 1, 1, 1, 1, 1}, false},
                                           Cells{2, {0, 2, 2, 2, 2, 2, 2}, false},
                                           Cells{3, {0, 2, 3, 3, 3, 3, 3}, false},
                                           Cells{4, {0, 2, 4, 4, 4, 4, 4}, false}));

TEST_F(RocketTest, ADeadShipLeavesCardDebrisAndALife) {
  // Offsets 1 ... 5 and speeds 101 ... 110, drawn piece by piece: vertical offset, DX, DY,
  // horizontal offset.
  ScriptedRandom script(
      {11, 101, 102, 21, 12, 103, 104, 22, 13, 105, 106, 23, 14, 107, 108, 24, 15, 109, 110, 25});
  // The script is declared before the scope that takes its address, so it is destroyed after it.
  scene::ScopedRandom scope(Game.Random, scene::SequenceClock(3), &script);
  // One rock stands before the ship and one after it. They must end up at positions 0 and 1, which
  // shows that the ship is taken out without disturbing their order and that the card and debris
  // go to the end.
  AddRock<TTor>(0, 500);
  TRocket& ship = AddShip(300, 200, 3);
  AddRock<TTor>(700, 500);
  ship.Health = TRocket::kExploding;
  ship.Frame = 5;
  Game.ShipInPlay = true;
  Game.MessageShowing = false;

  StepShip();

  EXPECT_EQ(engine_.Ship, nullptr);
  EXPECT_EQ(engine_.Lives, 4);
  EXPECT_FALSE(Game.ShipInPlay);
  EXPECT_TRUE(Game.MessageShowing);
  EXPECT_EQ(played, std::vector<int>{8});
  EXPECT_EQ(script.calls,
            (std::vector<std::string>{
                "reseed",    "rnd(256)",  "rnd(1000)", "rnd(1000)", "rnd(256)",  "rnd(256)",
                "rnd(1000)", "rnd(1000)", "rnd(256)",  "rnd(256)",  "rnd(1000)", "rnd(1000)",
                "rnd(256)",  "rnd(256)",  "rnd(1000)", "rnd(1000)", "rnd(256)",  "rnd(64)",
                "rnd(1000)", "rnd(1000)", "rnd(64)"}));

  ASSERT_EQ(list().Count(), 8) << "the ship out, a card and five pieces in";
  EXPECT_EQ(list()[0].X, 0);
  EXPECT_EQ(list()[1].X, 700);
  ASSERT_EQ(list()[2].Class(), ActorClass::TGameMessage);
  const auto& card = static_cast<const TGameMessage&>(list()[2]);
  EXPECT_EQ(card.Kind, 1);
  EXPECT_EQ(card.X, 332);
  EXPECT_EQ(card.Y, 232);
  EXPECT_EQ(card.Sheet, &ShipSheet());
  EXPECT_FALSE(card.Buffer);

  struct Piece {
    int x, y;
    double dx, dy;
    scene::sheet::CellGrid row;  // the debris row it plays
  };
  // The first four draws are 11, 101, 102, 21: y = 200 + 11, DX = 101 / 100, DY = -102 / 100, x =
  // 300 - 21. The signs of the offsets differ from piece to piece, and the last two pieces share a
  // row.
  const Piece pieces[] = {
      {300 - 21, 200 + 11, 1.01, -1.02, scene::sheet::kDebris1Cells},
      {300 + 22, 200 - 12, 1.03, -1.04, scene::sheet::kDebris2Cells},
      {300 - 23, 200 - 13, 1.05, -1.06, scene::sheet::kDebris3Cells},
      {300 - 24, 200 + 14, 1.07, -1.08, scene::sheet::kDebris4Cells},
      {300 + 25, 200 + 15, 1.09, -1.10, scene::sheet::kDebris4Cells},
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    const TTor& d = list()[3 + i];
    EXPECT_EQ(d.Class(), ActorClass::TOscRocket);
    EXPECT_EQ(d.X, pieces[i].x);
    EXPECT_EQ(d.Y, pieces[i].y);
    EXPECT_DOUBLE_EQ(d.DX, pieces[i].dx);
    EXPECT_DOUBLE_EQ(d.DY, pieces[i].dy);
    EXPECT_EQ(d.Width, pieces[i].row.width);
    EXPECT_EQ(d.Height, pieces[i].row.height);
    EXPECT_EQ(d.SheetColumns, pieces[i].row.columns);
    EXPECT_EQ(d.SheetTop, pieces[i].row.top);
    EXPECT_EQ(d.Frame, 0);
    EXPECT_EQ(d.Sheet, &ShipSheet());
    ASSERT_TRUE(d.Buffer) << "given its work bitmap before the resize";
    EXPECT_EQ(d.Buffer->width(), 64);
  }
}

TEST_F(RocketTest, TheDestructorClearsTheEnginesShip) {
  AddRock<TTor>(0, 500);
  TRocket& ship = AddShip(300, 200);
  EXPECT_EQ(engine_.Ship, &ship);
  EXPECT_EQ(IndexOfShip(), 1) << "AddShip appends after every actor already there";
  // Extract hands over ownership, and reset destroys the ship at once. No life is lost this way:
  // Lives goes down at the end of an explosion, not in the destructor.
  list().Extract(1).reset();  // as the next wave takes the ship away
  EXPECT_EQ(engine_.Ship, nullptr);
  EXPECT_EQ(engine_.Lives, 5);
  EXPECT_EQ(list().Count(), 1);
}

}  // namespace
}  // namespace vorn::actors
