/*
 * Checks the rocks, from a single step of an asteroid to its explosion, its split and the points
 * it earns, and then the small helpers for bounds, truncation and actor kinds. Each actor is put
 * in a list tied to Game and stepped by hand with its own index, so score, sounds and random draws
 * can be read back from there. A whole rock moves, draws its frame and advances it; a hit one
 * stands still for six explosion cells. The sixth step removes it from the list, so references to
 * it end there.
 */
#include "actors/tor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/actor_list.h"
#include "actors/actor_test_support.h"
#include "actors/fragments.h"
#include "actors/game_message.h"
#include "actors/route.h"

namespace vorn::actors {
namespace {

using testing::ActorTest;
using testing::CellColor;
using testing::MainSheet;
using testing::ScriptedRandom;

// The back buffer's starting colour, which tells pixels that a step left alone from drawn ones.
constexpr gfx::Color kBack = gfx::Rgb(5, 6, 7);

// canvas_ is built on back_, so back_ must be declared first. Nothing clears back_ between steps:
// the pictures of earlier steps stay under later ones.
class TorTest : public ActorTest {
 protected:
  // A large asteroid set up and given its work bitmap, as its creators make it.
  std::unique_ptr<TTor> Asteroid(int x, int y, double dx, double dy, int frame = 10) {
    auto a = NewActor<TTor>();
    a->Setup(frame, x, y, dx, dy, &MainSheet(), nullptr);
    // Has to follow Setup, since the bitmap takes its size from the Width and Height that Setup
    // fills in.
    a->PrepareBuffer();
    return a;
  }

  gfx::Bitmap back_{800, 600, kBack};
  gfx::Canvas canvas_{back_};
};

TEST_F(TorTest, NewActorIsZeroAndSetupFillsOnlyTheRecord) {
  TTor a;
  EXPECT_EQ(a.Sheet, nullptr);
  EXPECT_EQ(a.Points, 0);
  EXPECT_EQ(a.Width, 0);
  EXPECT_EQ(a.DX, 0.0);
  EXPECT_FALSE(a.Active);
  EXPECT_FALSE(a.Buffer);

  const gfx::Bitmap aux(1, 1);
  // Raised before Setup, so that the check below can tell a flag left alone from one that Setup
  // cleared.
  a.Frozen = true;
  a.Setup(7, 11, 12, -1.5, 2.5, &MainSheet(), &aux);
  EXPECT_EQ(a.Frame, 7);
  EXPECT_EQ(a.X, 11);
  EXPECT_EQ(a.Y, 12);
  EXPECT_EQ(a.DX, -1.5);
  EXPECT_EQ(a.DY, 2.5);
  EXPECT_EQ(a.Sheet, &MainSheet());
  EXPECT_EQ(a.AuxSheet, &aux);
  EXPECT_EQ(a.Points, 4);
  EXPECT_EQ(a.SheetColumns, 6);
  EXPECT_EQ(a.SheetTop, 384);
  EXPECT_EQ(a.Width, 64);
  EXPECT_EQ(a.Height, 64);
  EXPECT_TRUE(a.Active);
  EXPECT_FALSE(a.Exploding);
  EXPECT_TRUE(a.Frozen) << "Setup leaves Frozen alone";
  EXPECT_FALSE(a.Buffer) << "the work bitmap comes from PrepareBuffer only";

  a.PrepareBuffer();
  ASSERT_TRUE(a.Buffer);
  EXPECT_EQ(a.Buffer->width(), 64);
  EXPECT_EQ(a.Buffer->height(), 64);
}

// An asteroid's place and velocity before one step, and what both must be after it.
struct Motion {
  int x, y;
  double dx, dy;
  int want_x, want_y;
  double want_dx, want_dy;
};

class AsteroidMotion : public TorTest, public ::testing::WithParamInterface<Motion> {};

// The sum of place and velocity is truncated, not the velocity alone: 10 - 1.1 = 8.9 gives 8,
// where truncating the velocity first would give 9. The kept velocity retains its fraction.
TEST_P(AsteroidMotion, MovesByTruncationAndBouncesInOrder) {
  const Motion m = GetParam();
  TActorList list(&Game);
  list.Add(Asteroid(m.x, m.y, m.dx, m.dy));
  TTor& a = list[0];
  a.Step(canvas_, list, 0);
  EXPECT_EQ(a.X, m.want_x);
  EXPECT_EQ(a.Y, m.want_y);
  EXPECT_EQ(a.DX, m.want_dx);
  EXPECT_EQ(a.DY, m.want_dy);
}

// A turn moves again from the old place with the velocity reversed. From X 736, 736 + 1 + 64 = 801
// passes 800, so DX becomes -1 and X ends at 735. In the last two rows both edges turn the
// velocity, which leaves its sign as it was and the place outside the field.
INSTANTIATE_TEST_SUITE_P(
    Table, AsteroidMotion,
    ::testing::Values(
        // Truncation toward zero drops the fraction every frame.
        Motion{10, 10, 1.9, 1.0, 11, 11, 1.9, 1.0}, Motion{10, 10, -1.1, 1.0, 8, 11, -1.1, 1.0},
        // Minimum speed: below 1 in size becomes +1.0 whatever the sign; exactly 1 stays.
        Motion{10, 10, -0.5, 0.99, 11, 11, 1.0, 1.0}, Motion{10, 10, -1.0, 1.0, 9, 11, -1.0, 1.0},
        Motion{10, 10, 0.0, -0.0, 11, 11, 1.0, 1.0},
        // Right edge: 735 + 1 + 64 = 800 is not beyond; 736 turns.
        Motion{735, 10, 1.0, 1.0, 736, 11, 1.0, 1.0}, Motion{736, 10, 1.0, 1.0, 735, 11, -1.0, 1.0},
        // Top and left edges: reaching exactly 0 is allowed, going below turns.
        Motion{10, 0, 1.0, -2.0, 11, 2, 1.0, 2.0}, Motion{10, 2, 1.0, -2.0, 11, 0, 1.0, -2.0},
        Motion{1, 10, -1.0, 1.0, 0, 11, -1.0, 1.0}, Motion{0, 10, -1.5, 1.0, 1, 11, 1.5, 1.0},
        // Bottom edge: 535 + 1 + 64 = 600 stays, 536 turns.
        Motion{10, 535, 1.0, 1.0, 11, 536, 1.0, 1.0}, Motion{10, 536, 1.0, 1.0, 11, 535, 1.0, -1.0},
        // Each test sees the velocity the previous one left: left turns it, right turns it
        // back; top turns it, bottom turns it back. Below zero, truncation still goes
        // toward zero: -740.5 becomes -740.
        Motion{10, 10, -750.5, 1.0, -740, 11, -750.5, 1.0},
        Motion{10, 10, 1.0, -600.5, 11, -590, 1.0, -600.5}));

// Frozen holds back only the change of place. The minimum speed still lifts both zero velocities
// to 1.0, and the frame still advances.
TEST_F(TorTest, FrozenAsteroidKeepsItsPlaceButRunsItsRules) {
  TActorList list(&Game);
  list.Add(Asteroid(300, 200, 0.0, 0.0, 34));
  TTor& a = list[0];
  a.Frozen = true;
  a.Step(canvas_, list, 0);
  a.Step(canvas_, list, 0);
  EXPECT_EQ(a.X, 300);
  EXPECT_EQ(a.Y, 200);
  EXPECT_EQ(a.DX, 1.0);
  EXPECT_EQ(a.DY, 1.0);
  EXPECT_EQ(a.Frame, 0) << "34, 35, then round to 0";
}

TEST_F(TorTest, DrawsItsFrameThroughTheWorkBitmapLeavingOutTheBottomLeftColour) {
  TActorList list(&Game);
  list.Add(Asteroid(20, 30, 1.0, 1.0, 10));
  TTor& a = list[0];
  a.Step(canvas_, list, 0);  // moves to (21, 31) first, then draws frame 10
  const gfx::Color cell = CellColor(testing::kAsteroid, 10);
  EXPECT_EQ(back_.Pixel(21, 31), cell);
  EXPECT_EQ(back_.Pixel(84, 31), cell);
  EXPECT_EQ(back_.Pixel(84, 94), cell);
  EXPECT_EQ(back_.Pixel(21, 94), kBack) << "the bottom-left colour is left out";
  EXPECT_EQ(back_.Pixel(20, 31), kBack);
  EXPECT_EQ(back_.Pixel(85, 31), kBack);
  EXPECT_EQ(back_.Pixel(21, 95), kBack);
  EXPECT_EQ(a.Frame, 11);

  // The second step moves on to (22, 32) and paints over the first picture, so (23, 33) shows the
  // new frame. 35 is the last frame, and the next is 0.
  a.Frame = 35;
  a.Step(canvas_, list, 0);
  EXPECT_EQ(back_.Pixel(23, 33), CellColor(testing::kAsteroid, 35));
  EXPECT_EQ(a.Frame, 0);
}

// The exploding asteroid stands between two others that are never stepped, so its removal shows as
// the one at X 600 sliding from index 2 to index 1. Full ship health makes it earn its whole 4
// points.
TEST_F(TorTest, ExplosionStandsStillDrawsSixCellsDoubledAndSplits) {
  Game.ShipHealth = 100;
  Game.ShipHealthMax = 100;
  TActorList list(&Game);
  list.Add(Asteroid(500, 500, 0.0, 0.0));
  list.Add(Asteroid(100, 100, 3.5, -2.5));
  list.Add(Asteroid(600, 100, 3.5, -2.5));
  // Valid only until the sixth step below, which frees the asteroid; after that the checks go
  // through the list.
  TTor& a = list[1];
  a.Hit(1, list);
  EXPECT_TRUE(a.Exploding);
  EXPECT_EQ(a.Frame, 0);
  EXPECT_EQ(played, std::vector<int>{3});

  for (int cell = 0; cell < 5; ++cell) {
    a.Step(canvas_, list, 1);
    SCOPED_TRACE(cell);
    EXPECT_EQ(a.X, 100);
    EXPECT_EQ(a.Y, 100);
    EXPECT_EQ(a.DX, 3.5);
    const gfx::Color c = CellColor(testing::kExplosion, cell);
    EXPECT_EQ(back_.Pixel(68, 68), c);    // (X - 32, Y - 32)
    EXPECT_EQ(back_.Pixel(195, 68), c);   // 128 wide
    EXPECT_EQ(back_.Pixel(195, 195), c);  // 128 high
    // The cell's bottom-left pixel covers 2 x 2 pixels once doubled, (68, 194) to (69, 195), and
    // none of them may be drawn.
    EXPECT_EQ(back_.Pixel(69, 194), kBack) << "doubled bottom-left pixel left out";
    EXPECT_EQ(back_.Pixel(67, 100), kBack);
    EXPECT_EQ(back_.Pixel(196, 100), kBack);
    // A second hit meanwhile changes nothing and plays nothing.
    a.Hit(1, list);
    // The step advanced the frame, and the second hit did not set it back to 0; otherwise an
    // asteroid under steady fire would never finish exploding.
    EXPECT_EQ(a.Frame, cell + 1);
  }
  EXPECT_EQ(played, std::vector<int>{3});
  EXPECT_EQ(list.Count(), 3);

  a.Step(canvas_, list, 1);  // draws cell 5 and splits
  EXPECT_EQ(back_.Pixel(68, 68), CellColor(testing::kExplosion, 5));
  ASSERT_EQ(list.Count(), 5) << "one shorter at Index, three longer at the end";
  EXPECT_EQ(list[0].X, 500);
  EXPECT_EQ(list[1].X, 600);
  for (int i = 2; i < 5; ++i) EXPECT_EQ(list[i].Class(), ActorClass::TOscoloc1);
  EXPECT_EQ(Game.Score, 4);
}

TEST_F(TorTest, SplitPiecesTheirPlacesShapesAndTheDrawOrder) {
  // Per piece: Y offset, DX, DY, X offset.
  ScriptedRandom script({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  scene::ScopedRandom scope(Game.Random, scene::SequenceClock(1), &script);
  const gfx::Bitmap aux(2, 2);
  TActorList list(&Game);
  auto asteroid = Asteroid(200, 300, 2.0, 2.0);
  asteroid->AuxSheet = &aux;
  // Takes the place of a hit and five steps: with frame 5 the next step draws the last cell and
  // splits.
  asteroid->Exploding = true;
  asteroid->Frame = 5;
  list.Add(std::move(asteroid));
  list[0].Step(canvas_, list, 0);

  // One reseed serves the whole split, followed by four draws for each piece. Another order would
  // give the same script different places and velocities.
  const std::vector<std::string> want = {"reseed",   "rnd(64)",  "rnd(400)", "rnd(400)", "rnd(64)",
                                         "rnd(64)",  "rnd(400)", "rnd(400)", "rnd(64)",  "rnd(64)",
                                         "rnd(400)", "rnd(400)", "rnd(64)"};
  EXPECT_EQ(script.calls, want);

  struct Piece {
    int frame, x, y;
    double dx, dy;
    int sheet_top;
  };
  // The first piece takes 1, 2, 3, 4: Y 300 + 1, DX -2 / 100, DY -3 / 100, X 200 + 4. The signs
  // differ by piece, so the first goes up and left, the second up and right, the third down and
  // left.
  const Piece pieces[] = {{0, 204, 301, -0.02, -0.03, scene::sheet::kFragment1Cells.top},
                          {10, 208, 305, 0.06, -0.07, scene::sheet::kFragment2Cells.top},
                          {5, 212, 309, -0.10, 0.11, scene::sheet::kFragment3Cells.top}};
  ASSERT_EQ(list.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TTor& f = list[i];
    EXPECT_EQ(f.Class(), ActorClass::TOscoloc1);
    EXPECT_EQ(f.Frame, pieces[i].frame);
    EXPECT_EQ(f.X, pieces[i].x);
    EXPECT_EQ(f.Y, pieces[i].y);
    EXPECT_DOUBLE_EQ(f.DX, pieces[i].dx);
    EXPECT_DOUBLE_EQ(f.DY, pieces[i].dy);
    EXPECT_EQ(f.SheetTop, pieces[i].sheet_top);
    EXPECT_EQ(f.Width, 32);
    EXPECT_EQ(f.Sheet, &MainSheet());
    EXPECT_EQ(f.AuxSheet, &aux);
    EXPECT_TRUE(f.Active);
    EXPECT_FALSE(f.Exploding);
    ASSERT_TRUE(f.Buffer);
    EXPECT_EQ(f.Buffer->width(), 32);
  }
}

// Only a piece's top left corner is bound to the asteroid's frame, whose last column is 200 + 63 =
// 263. A piece is 32 wide, so one placed there reaches past the frame.
TEST_F(TorTest, SplitPiecesLieWithinTheAsteroidsFrame) {
  // The highest draws land on the far edge of the frame but inside it.
  ScriptedRandom script({63, 399, 399, 63, 0, 0, 0, 0, 63, 0, 399, 63});
  scene::ScopedRandom scope(Game.Random, scene::SequenceClock(1), &script);
  TActorList list(&Game);
  auto asteroid = Asteroid(200, 300, 2.0, 2.0);
  asteroid->Exploding = true;
  asteroid->Frame = 5;
  list.Add(std::move(asteroid));
  list[0].Step(canvas_, list, 0);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0].X, 263);
  EXPECT_EQ(list[0].Y, 363);
  EXPECT_DOUBLE_EQ(list[0].DX, -3.99);
  EXPECT_DOUBLE_EQ(list[0].DY, -3.99);
  EXPECT_EQ(list[1].X, 200);
  EXPECT_EQ(list[1].Y, 300);
  EXPECT_EQ(list[1].DX, 0.0);
  EXPECT_EQ(list[2].Y, 363);
  EXPECT_DOUBLE_EQ(list[2].DY, 3.99);
}

// Each rock run to the end of its explosion with a given ship health.
struct PointsCase {
  ActorClass kind;
  int health, health_max, gained;
};

class RockPoints : public TorTest, public ::testing::WithParamInterface<PointsCase> {};

// A rock's points are multiplied by health over maximum health, and the fraction is dropped: 4 x
// 99 / 100 = 3.96 gives 3. The other two kinds are worth 8 and 16, so 99 of 100 gives 7 and 15. A
// maximum of 0 must give 0 points and not a division by zero.
TEST_P(RockPoints, WeighedByShipHealthAndTruncated) {
  const PointsCase c = GetParam();
  Game.ShipHealth = c.health;
  Game.ShipHealthMax = c.health_max;
  // Starting above 0 shows that the points are added to the score and do not replace it.
  Game.Score = 10;
  std::unique_ptr<TTor> rock;
  switch (c.kind) {
    case ActorClass::TOscoloc1:
      rock = NewActor<TOscoloc1>();
      break;
    case ActorClass::TOscoloc2:
      rock = NewActor<TOscoloc2>();
      break;
    default:
      rock = NewActor<TTor>();
  }
  rock->Setup(0, 300, 300, 1.0, 1.0, &MainSheet(), nullptr);
  rock->PrepareBuffer();
  TActorList list(&Game);
  list.Add(std::move(rock));
  list[0].Hit(0, list);
  // Draws cells 0 to 4; the sixth step, after the check, draws cell 5 and pays the points.
  for (int step = 0; step < 5; ++step) list[0].Step(canvas_, list, 0);
  EXPECT_EQ(Game.Score, 10) << "no points before the explosion ends";
  list[0].Step(canvas_, list, 0);
  EXPECT_EQ(Game.Score, 10 + c.gained);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RockPoints,
    ::testing::Values(
        PointsCase{ActorClass::TTor, 100, 100, 4}, PointsCase{ActorClass::TTor, 99, 100, 3},
        PointsCase{ActorClass::TTor, 50, 100, 2}, PointsCase{ActorClass::TTor, 0, 100, 0},
        PointsCase{ActorClass::TOscoloc1, 99, 100, 7},
        PointsCase{ActorClass::TOscoloc1, 50, 100, 4}, PointsCase{ActorClass::TOscoloc1, 0, 100, 0},
        PointsCase{ActorClass::TOscoloc2, 99, 100, 15},
        PointsCase{ActorClass::TOscoloc2, 50, 100, 8}, PointsCase{ActorClass::TOscoloc2, 0, 100, 0},
        // Before any ship was set up there is nothing to weigh by.
        PointsCase{ActorClass::TTor, 0, 0, 0}));

// Exploding is what drives the later steps, so a hit must raise it even when there is no sound to
// play.
TEST_F(TorTest, HitWithoutASoundListIsSilentlyFine) {
  Game.WaveList = nullptr;
  TActorList list(&Game);
  list.Add(Asteroid(10, 10, 1.0, 1.0));
  list[0].Hit(0, list);
  EXPECT_TRUE(list[0].Exploding);
}

// Two ways to leave an asteroid half made: no PrepareBuffer call, then no sheet. The first one
// stays in the list after its throw, so the second is stepped at index 1.
TEST_F(TorTest, StepWithoutWorkBitmapOrSheetIsAClearError) {
  TActorList list(&Game);
  auto bare = NewActor<TTor>();
  bare->Setup(0, 10, 10, 1.0, 1.0, &MainSheet(), nullptr);
  list.Add(std::move(bare));
  EXPECT_THROW(list[0].Step(canvas_, list, 0), std::logic_error);

  auto no_sheet = Asteroid(10, 10, 1.0, 1.0);
  no_sheet->Sheet = nullptr;
  list.Add(std::move(no_sheet));
  EXPECT_THROW(list[1].Step(canvas_, list, 1), std::logic_error);
}

// The index given to Step names the entry that a split removes, so it must be the actor's own.
// Index 0 holds another asteroid and 7 is past the end; both must throw before the list changes.
TEST_F(TorTest, SplitAtAWrongIndexRemovesNobody) {
  Game.ShipHealthMax = 100;
  TActorList list(&Game);
  list.Add(Asteroid(10, 10, 1.0, 1.0));
  list.Add(Asteroid(200, 200, 1.0, 1.0));
  TTor& second = list[1];
  second.Exploding = true;
  second.Frame = 5;
  EXPECT_THROW(second.Step(canvas_, list, 0), std::logic_error);
  EXPECT_THROW(second.Step(canvas_, list, 7), std::out_of_range);
  ASSERT_EQ(list.Count(), 2);
  // Comparing addresses shows that the same object is still in its place, not merely an equal one.
  EXPECT_EQ(&list[1], &second);
  EXPECT_EQ(list[0].X, 10);
}

// Right and bottom are place plus size, 30 + 64 = 94 and 40 + 64 = 104, one past the last pixel of
// the frame.
TEST_F(TorTest, GetBoundsIsTheFrameOnThePlayfield) {
  auto a = Asteroid(30, 40, 1.0, 1.0);
  gfx::Rect r;
  a->GetBounds(r);
  EXPECT_EQ(r, (gfx::Rect{30, 40, 94, 104}));
}

// All four edges count as outside, unlike a half-open rectangle, which would take in its left and
// top edges. For {10, 20, 30, 40} the points inside run from (11, 21) to (29, 39).
TEST(PointInBounds, EdgesAreOutside) {
  const gfx::Rect r{10, 20, 30, 40};
  struct Case {
    int x, y;
    bool inside;
  };
  for (const Case c : {Case{11, 21, true}, Case{29, 39, true}, Case{20, 30, true},
                       Case{10, 30, false}, Case{30, 30, false}, Case{20, 20, false},
                       Case{20, 40, false}, Case{9, 30, false}, Case{20, 41, false}}) {
    EXPECT_EQ(PointInBounds(c.x, c.y, r), c.inside) << c.x << "," << c.y;
  }
}

// The range applies to the truncated value, so 2147483647.9 still fits. NaN needs its own care in
// such a check, because it compares false with both limits.
TEST(Trunc, TowardZeroAndRangeChecked) {
  EXPECT_EQ(Trunc(1.9), 1);
  EXPECT_EQ(Trunc(-1.1), -1);
  EXPECT_EQ(Trunc(-0.99), 0);
  EXPECT_EQ(Trunc(10 + -1.1), 8);
  EXPECT_EQ(Trunc(2147483647.9), 2147483647);
  // Written as a difference because 2147483648 does not fit an int, so the smallest int has no
  // plain literal.
  EXPECT_EQ(Trunc(-2147483648.9), -2147483647 - 1);
  EXPECT_THROW(Trunc(2147483648.0), std::range_error);
  EXPECT_THROW(Trunc(-2147483649.0), std::range_error);
  EXPECT_THROW(Trunc(std::numeric_limits<double>::quiet_NaN()), std::range_error);
  EXPECT_THROW(Trunc(std::numeric_limits<double>::infinity()), std::range_error);
}

// Debris of the ship, shots and message cards share the actor list with the rocks but must not
// count as rocks.
TEST(ActorKinds, RocksAreExactlyTheThreeRockKinds) {
  TTor tor;
  TOscoloc1 fragment;
  TOscoloc2 splinter;
  TOscRocket debris;
  TRoute shot;
  TGameMessage card;
  EXPECT_TRUE(IsRock(tor));
  EXPECT_TRUE(IsRock(fragment));
  EXPECT_TRUE(IsRock(splinter));
  EXPECT_FALSE(IsRock(debris));
  EXPECT_FALSE(IsRock(shot));
  EXPECT_FALSE(IsRock(card));
  EXPECT_STREQ(ClassName(fragment.Class()), "TOscoloc1");
  EXPECT_STREQ(ClassName(debris.Class()), "TOscRocket");
  EXPECT_STREQ(ClassName(ActorClass::TBIRTH), "TBIRTH");
  EXPECT_STREQ(ClassName(ActorClass::TSystemPanel), "TSystemPanel");
}

}  // namespace
}  // namespace vorn::actors
