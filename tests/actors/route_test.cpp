/*
 * Checks the ship's shots: when they leave the screen, what streak they draw and which actors they
 * strike. Shoot appends a TRoute to a list and the test steps it; one step moves the shot, draws a
 * line to its next position and tests three points against the other actors. A strike clears
 * Active, after which the shot flies on unseen until its next position is outside. Real actors
 * show the effect of a hit, while Target counts hits and can pose as any kind.
 */
#include "actors/route.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actors/actor_list.h"
#include "actors/actor_test_support.h"
#include "actors/fragments.h"
#include "actors/game_message.h"

namespace vorn::actors {
namespace {

using testing::ActorTest;
using testing::MainSheet;

constexpr gfx::Color kBack = gfx::Rgb(5, 6, 7);

template <class Kind>
std::unique_ptr<Kind> Make(scene::GameState& world, int x, int y) {
  // Setup comes first because it sets the kind's width and height, which PrepareBuffer needs for
  // the size of the work bitmap.
  auto actor = actors::MakeActor<Kind>(&world);
  actor->Setup(0, x, y, 1.0, 1.0, &MainSheet(), nullptr);
  actor->PrepareBuffer();
  return actor;
}

// An actor that only counts its hits and can claim any kind.
class Target final : public TTor {
 public:
  // The bounds are written straight into the fields without a Setup, so a test can choose a box
  // that no real kind has.
  explicit Target(ActorClass kind, gfx::Rect bounds) : kind_(kind) {
    X = bounds.left;
    Y = bounds.top;
    Width = bounds.Width();
    Height = bounds.Height();
  }
  ActorClass Class() const override { return kind_; }
  void Hit(std::int32_t, TActorList&) override { ++hits; }
  int hits = 0;

 private:
  ActorClass kind_;
};

class RouteTest : public ActorTest {
 protected:
  // Appends a shot as the ship makes it: base Setup, no work bitmap.
  TTor& Shoot(TActorList& list, int x, int y, double dx, double dy) {
    auto shot = NewActor<TRoute>();
    // The sheet may be null because a shot is drawn as a line with the canvas's pen and not copied
    // from a picture.
    shot->Setup(0, x, y, dx, dy, nullptr, nullptr);
    list.Add(std::move(shot));
    return list[list.Count() - 1];
  }
  Target& AddTarget(TActorList& list, ActorClass kind, gfx::Rect bounds) {
    list.Add(std::make_unique<Target>(kind, bounds));
    return static_cast<Target&>(list[list.Count() - 1]);
  }

  gfx::Bitmap back_{800, 600, kBack};
  gfx::Canvas canvas_{back_};
};

struct Leaving {
  int x, y, dx, dy;
  bool removed;
};

class RouteLeaving : public RouteTest, public ::testing::WithParamInterface<Leaving> {};

// A shot stays while its next position is within 0 to 784 across and 0 to 584 down, limits
// included. That is 16 short of the 800 x 600 picture on the right and bottom, and exactly the
// edge on the left and top.
TEST_P(RouteLeaving, NextPositionDecidesWithAMarginOnTheRightAndBottomOnly) {
  const Leaving c = GetParam();
  TActorList list(&Game);
  TTor& shot = Shoot(list, c.x, c.y, c.dx, c.dy);
  shot.Step(canvas_, list, 0);
  EXPECT_EQ(list.Count(), c.removed ? 0 : 1);
}

// Each shot moves once before the test: (x + dx) + dx is the next position.
INSTANTIATE_TEST_SUITE_P(Table, RouteLeaving,
                         ::testing::Values(Leaving{756, 300, 14, 0, false},   // next x 784
                                           Leaving{757, 300, 14, 0, true},    // next x 785
                                           Leaving{400, 556, 0, 14, false},   // next y 584
                                           Leaving{400, 557, 0, 14, true},    // next y 585
                                           Leaving{20, 300, -10, 0, false},   // next x 0
                                           Leaving{19, 300, -10, 0, true},    // next x -1
                                           Leaving{400, 20, 0, -10, false},   // next y 0
                                           Leaving{400, 19, 0, -10, true}));  // next y -1

TEST_F(RouteTest, ActiveShotDrawsARedStreakToItsNextPosition) {
  TActorList list(&Game);
  TTor& shot = Shoot(list, 60, 100, 40, 0);
  shot.Step(canvas_, list, 0);
  EXPECT_EQ(shot.X, 100);
  EXPECT_EQ(canvas_.pen.color, gfx::kRed);
  EXPECT_EQ(canvas_.pen.width, 3);
  // The shot has moved from 60 to 100 and its streak runs on to 140. A pen 3 wide on row 100 also
  // colours row 101 but does not reach row 104.
  EXPECT_EQ(back_.Pixel(101, 100), gfx::kRed);
  EXPECT_EQ(back_.Pixel(120, 101), gfx::kRed);
  EXPECT_EQ(back_.Pixel(120, 104), kBack);
  EXPECT_EQ(back_.Pixel(80, 100), kBack) << "nothing behind its position";
}

TEST_F(RouteTest, TheStreakEndsAtTheNextPositionInEveryDirection) {
  // After the move the shot is at (x + dx, y + dy); its streak reaches (x + 2 dx, y + 2 dy),
  // no shorter and no longer: the pixel one step before that end is red, three steps past it
  // is not.
  struct Case {
    int x, y, dx, dy;
  };
  for (const Case c : {Case{100, 300, 25, 0}, Case{400, 300, -25, 0}, Case{400, 400, 0, -25},
                       Case{200, 100, 0, 25}}) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
    back_ = gfx::Bitmap(800, 600, kBack);
    TActorList list(&Game);
    TTor& shot = Shoot(list, c.x, c.y, c.dx, c.dy);
    shot.Step(canvas_, list, 0);
    ASSERT_EQ(list.Count(), 1);
    // This gives -1, 0 or 1 because each case moves by 25 along one axis. For the first case the
    // shot stands at 125 and the streak ends at 150, so x = 149 and 127 are red, 153 and 122 are
    // not.
    const int ux = c.dx / 25, uy = c.dy / 25;  // one pixel along the flight
    const int end_x = c.x + 2 * c.dx, end_y = c.y + 2 * c.dy;
    EXPECT_EQ(back_.Pixel(end_x - ux, end_y - uy), gfx::kRed);
    EXPECT_EQ(back_.Pixel(end_x + 3 * ux, end_y + 3 * uy), kBack);
    EXPECT_EQ(back_.Pixel(c.x + c.dx + 2 * ux, c.y + c.dy + 2 * uy), gfx::kRed);
    EXPECT_EQ(back_.Pixel(c.x + c.dx - 3 * ux, c.y + c.dy - 3 * uy), kBack);
  }
}

TEST_F(RouteTest, LeavingShotStillDrawsButStrikesNothing) {
  TActorList list(&Game);
  TTor& shot = Shoot(list, 740, 300, 30, 0);  // at 770, next 800: leaves
  // The box holds the shot's present position (770, 300), so a shot that stayed would strike it.
  // The one actor left in the list is this rock.
  Target& rock = AddTarget(list, ActorClass::TTor, {760, 290, 790, 310});
  shot.Step(canvas_, list, 0);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(rock.hits, 0);
  EXPECT_EQ(back_.Pixel(780, 300), gfx::kRed);
}

struct Strike {
  gfx::Rect bounds;
  bool struck;
  const char* why;
};

class RouteStrike : public RouteTest, public ::testing::WithParamInterface<Strike> {};

TEST_P(RouteStrike, ThreePointsStrictlyInside) {
  // After its move the shot is at (100, 100), half-way point (120, 100), next (140, 100).
  const Strike c = GetParam();
  TActorList list(&Game);
  TTor& shot = Shoot(list, 60, 100, 40, 0);
  Target& t = AddTarget(list, ActorClass::TOscoloc2, c.bounds);
  shot.Step(canvas_, list, 0);
  EXPECT_EQ(t.hits, c.struck ? 1 : 0) << c.why;
  EXPECT_EQ(shot.Active, !c.struck) << c.why;
}

// The three points are 20 apart and the boxes 16 wide, so a box can hold one of them at most and
// each case tests a single point. Without the half-way point a fast shot would pass over a
// splinter lying between 112 and 128.
INSTANTIATE_TEST_SUITE_P(
    Table, RouteStrike,
    ::testing::Values(Strike{{132, 92, 148, 108}, true, "next position inside"},
                      Strike{{92, 92, 108, 108}, true, "present position inside"},
                      Strike{{112, 92, 128, 108}, true, "jumped over, half-way inside"},
                      Strike{{141, 92, 157, 108}, false, "all three short of it"},
                      Strike{{140, 92, 156, 108}, false, "next position on the left edge"},
                      Strike{{84, 92, 100, 108}, false, "present position on the right edge"},
                      Strike{{112, 100, 128, 116}, false, "points on the top edge"},
                      Strike{{112, 84, 128, 100}, false, "points on the bottom edge"}));

TEST_F(RouteTest, EveryOverlappingCandidateIsHitInOneStep) {
  TActorList list(&Game);
  list.Add(Make<TTor>(Game, 90, 60));         // (90, 60)-(154, 124) holds (100, 100)
  list.Add(Make<TOscoloc1>(Game, 95, 90));    // (95, 90)-(127, 122) holds (100, 100) and (120, 100)
  list.Add(Make<TOscoloc2>(Game, 300, 300));  // far away
  TTor& shot = Shoot(list, 60, 100, 40, 0);
  // The index passed is the shot's own place in the list, behind the three rocks. The shot does
  // not stop at its first strike, and the sounds 3 and 4 come in list order.
  shot.Step(canvas_, list, 3);
  EXPECT_TRUE(list[0].Exploding);
  EXPECT_TRUE(list[1].Exploding);
  EXPECT_FALSE(list[2].Exploding);
  EXPECT_FALSE(shot.Active);
  EXPECT_EQ(played, (std::vector<int>{3, 4}));
}

TEST_F(RouteTest, ShotsThePanelAndTheShipAreNeverStruck) {
  TActorList list(&Game);
  TTor& shot = Shoot(list, 60, 100, 40, 0);
  Target& ship = AddTarget(list, ActorClass::TRocket, {90, 90, 110, 110});
  Target& panel = AddTarget(list, ActorClass::TSystemPanel, {90, 90, 110, 110});
  Target& other_shot = AddTarget(list, ActorClass::TRoute, {90, 90, 110, 110});
  // Same box as the three kinds before it, around (100, 100). Its hit proves that the others were
  // within reach and were passed over because of their class.
  Target& birth = AddTarget(list, ActorClass::TBIRTH, {90, 90, 110, 110});
  shot.Step(canvas_, list, 0);
  EXPECT_EQ(ship.hits, 0);
  EXPECT_EQ(panel.hits, 0);
  EXPECT_EQ(other_shot.hits, 0);
  EXPECT_EQ(birth.hits, 1);
  EXPECT_FALSE(shot.Active);
}

TEST_F(RouteTest, StruckExplodingRockGoesOnAndTheShotIsSpent) {
  TActorList list(&Game);
  list.Add(Make<TTor>(Game, 90, 60));
  list[0].Hit(0, list);
  list[0].Frame = 2;
  // Drops the sound of the first hit, so that an empty list afterwards shows that the second was
  // silent. An exploding rock still uses up the shot that strikes it.
  played.clear();
  TTor& shot = Shoot(list, 60, 100, 40, 0);
  shot.Step(canvas_, list, 1);
  EXPECT_FALSE(shot.Active);
  EXPECT_EQ(list[0].Frame, 2);
  EXPECT_TRUE(played.empty());
}

TEST_F(RouteTest, SpentShotFliesOnInvisiblyAndHarmlesslyUntilTheEdge) {
  TActorList list(&Game);
  TTor& shot = Shoot(list, 60, 100, 40, 0);
  shot.Active = false;
  list.Add(Make<TOscoloc1>(Game, 95, 90));
  shot.Step(canvas_, list, 0);
  EXPECT_FALSE(list[1].Exploding);
  EXPECT_EQ(back_.Pixel(120, 100), kBack) << "a spent shot draws nothing";
  // After the first step the shot is at 100; 16 more bring it to 100 + 16 * 40 = 740. Its next
  // position, 780, is still within 784, so it is in the list until the step after.
  for (int step = 0; step < 16; ++step) shot.Step(canvas_, list, 0);
  EXPECT_EQ(shot.X, 740);
  EXPECT_EQ(list.Count(), 2);
  shot.Step(canvas_, list, 0);  // at 780, next 820: gone
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0].Class(), ActorClass::TOscoloc1);
}

TEST_F(RouteTest, StruckDebrisAndCardTakeTheBaseHitOnce) {
  TActorList list(&Game);
  list.Add(Make<TOscRocket>(Game, 90, 60));
  // Frames other than 0 are set by hand here and on the card, so that the reset to 0 by the hit
  // can be seen.
  list[0].Frame = 3;
  auto card = Make<TGameMessage>(Game, 90, 60);
  card->Kind = 1;
  card->Frame = 5;
  list.Add(std::move(card));
  TTor& shot = Shoot(list, 60, 100, 40, 0);
  shot.Step(canvas_, list, 2);
  EXPECT_EQ(list[0].Frame, 0);
  EXPECT_EQ(list[1].Frame, 0);
  EXPECT_EQ(played, (std::vector<int>{3, 3}));

  list[0].Frame = 4;
  // The first shot is spent but still in the list at position 2, so the second one is at 3.
  TTor& second = Shoot(list, 60, 100, 40, 0);
  second.Step(canvas_, list, 3);
  EXPECT_EQ(list[0].Frame, 4) << "only the first hit counts";
  EXPECT_EQ(played.size(), 2u);
}

}  // namespace
}  // namespace vorn::actors
