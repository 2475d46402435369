/*
 * Checks how fragments, splinters and ship debris move, draw, take a hit and end. The pieces are
 * put in a list and stepped by hand on an 800 x 600 bitmap, whose pixels then tell which sheet
 * cell was drawn and where. A normal step moves the piece, draws its current cell and advances the
 * frame; a struck fragment or splinter stands still and plays the explosion instead. When a debris
 * row or an explosion runs out, the piece leaves the list, and a fragment adds four splinters at
 * the end.
 */
#include "actors/fragments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/actor_list.h"
#include "actors/actor_test_support.h"

namespace vorn::actors {
namespace {

using testing::ActorTest;
using testing::CellColor;
using testing::MainSheet;
using testing::ScriptedRandom;

// Differs from the sheet's background and from the CellColor values, whose blue is 77, so a pixel
// of this colour was not drawn on.
constexpr gfx::Color kBack = gfx::Rgb(5, 6, 7);

// Unlike NewActor this leaves World unset; a list made with &Game lends it when the actor joins.
// The aux sheet is kept as a pointer, so it must outlive the actor's use of it.
template <class Kind>
std::unique_ptr<TTor> Make(int frame, int x, int y, double dx, double dy,
                           const gfx::Bitmap* aux = nullptr) {
  auto actor = std::make_unique<Kind>();
  actor->Setup(frame, x, y, dx, dy, &MainSheet(), aux);
  actor->PrepareBuffer();
  return actor;
}

// Any class other than the two named gives debris, so a new kind in the table needs a case here
// first.
std::unique_ptr<TTor> MakeKind(ActorClass kind, int frame, int x, int y, double dx, double dy) {
  switch (kind) {
    case ActorClass::TOscoloc1:
      return Make<TOscoloc1>(frame, x, y, dx, dy);
    case ActorClass::TOscoloc2:
      return Make<TOscoloc2>(frame, x, y, dx, dy);
    default:
      return Make<TOscRocket>(frame, x, y, dx, dy);
  }
}

class FragmentsTest : public ActorTest {
 protected:
  // Steps the only actor of `list` once.
  void StepFirst(TActorList& list) { list[0].Step(canvas_, list, 0); }

  gfx::Bitmap back_{800, 600, kBack};
  gfx::Canvas canvas_{back_};
};

struct Motion {
  ActorClass kind;
  int x, y;
  double dx, dy;
  int want_x, want_y;
  double want_dx, want_dy;
};

class SmallMotion : public FragmentsTest, public ::testing::WithParamInterface<Motion> {};

TEST_P(SmallMotion, BouncesWithItsOwnSize) {
  const Motion m = GetParam();
  TActorList list(&Game);
  list.Add(MakeKind(m.kind, 0, m.x, m.y, m.dx, m.dy));
  list[0].Frozen = true;  // read by the large asteroid only
  StepFirst(list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0].X, m.want_x);
  EXPECT_EQ(list[0].Y, m.want_y);
  EXPECT_EQ(list[0].DX, m.want_dx);
  EXPECT_EQ(list[0].DY, m.want_dy);
}

// The speed is turned before the move, so a piece that would cross an edge already goes back in
// the same step. In the fourth row 1 - 2.5 is below 0: DY becomes 2.5 and Y comes to 3.5, kept as
// 3. The DX of -0.3 in that row becomes 1.0 although X is not near an edge.
INSTANTIATE_TEST_SUITE_P(
    Table, SmallMotion,
    ::testing::Values(
        // 767 + 2 + 32 > 800 turns the fragment; 766 + 2 + 32 = 800 does not.
        Motion{ActorClass::TOscoloc1, 767, 10, 2.0, 1.0, 765, 11, -2.0, 1.0},
        Motion{ActorClass::TOscoloc1, 766, 10, 2.0, 1.0, 768, 11, 2.0, 1.0},
        Motion{ActorClass::TOscoloc1, 10, 568, 1.0, 1.0, 11, 567, 1.0, -1.0},
        Motion{ActorClass::TOscoloc1, 10, 1, -0.3, -2.5, 11, 3, 1.0, 2.5},
        // The splinter reaches 784 and turns on the next step.
        Motion{ActorClass::TOscoloc2, 783, 10, 1.0, 1.0, 784, 11, 1.0, 1.0},
        Motion{ActorClass::TOscoloc2, 784, 10, 1.0, 1.0, 783, 11, -1.0, 1.0},
        Motion{ActorClass::TOscoloc2, 10, 584, 1.0, 1.0, 11, 583, 1.0, -1.0},
        // Debris moves like a fragment, with its 64 x 64 size; -0.4 becomes +1.0.
        Motion{ActorClass::TOscRocket, 10, 10, -0.4, -5.9, 11, 4, 1.0, -5.9},
        Motion{ActorClass::TOscRocket, 736, 536, 1.0, 1.0, 735, 535, -1.0, -1.0}));

TEST_F(FragmentsTest, SmallDebrisBouncesWithItsOwnThirtyTwoPixels) {
  // The ship makes the third to fifth pieces 32 x 32 after Setup; their right and bottom
  // bounces then use 32, not the 64 of Setup: at 740 and 540 a 64-pixel piece would turn.
  struct Case {
    int x, y;
    int want_x, want_y;
    double want_dx, want_dy;
  };
  // With 64 pixels, 740 + 2 + 64 = 806 would pass 800 and 540 + 2 + 64 = 606 would pass 600. With
  // 32, the pieces at 766 and 566 end exactly on the edges and go on, while 767 and 567 pass them
  // by one and turn.
  for (const Case c : {Case{740, 540, 742, 542, 2.0, 2.0}, Case{766, 566, 768, 568, 2.0, 2.0},
                       Case{767, 567, 765, 565, -2.0, -2.0}}) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    TActorList list(&Game);
    list.Add(Make<TOscRocket>(0, c.x, c.y, 2.0, 2.0));
    TTor& piece = list[0];
    const scene::sheet::CellGrid row = scene::sheet::kDebris4Cells;  // 32 x 32
    piece.Width = row.width;
    piece.Height = row.height;
    piece.SheetColumns = row.columns;
    piece.SheetTop = row.top;
    StepFirst(list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(piece.X, c.want_x);
    EXPECT_EQ(piece.Y, c.want_y);
    EXPECT_EQ(piece.DX, c.want_dx);
    EXPECT_EQ(piece.DY, c.want_dy);
  }
}

TEST_F(FragmentsTest, FrameCyclesAndTheDrawnCellFollowsIt) {
  TActorList list(&Game);
  list.Add(Make<TOscoloc1>(10, 100, 100, 1.0, 1.0));
  const int drawn[] = {10, 11, 0, 1};
  for (int i = 0; i < 4; ++i) {
    StepFirst(list);
    // The piece moves before it is drawn. Column at + 31 is one the previous step did not reach,
    // so it proves the full width of 32.
    const int at = 101 + i;
    EXPECT_EQ(back_.Pixel(at, at), CellColor(testing::kFragmentRow1, drawn[i])) << i;
    EXPECT_EQ(back_.Pixel(at + 31, at), CellColor(testing::kFragmentRow1, drawn[i])) << i;
  }

  TActorList splinters;
  splinters.Add(Make<TOscoloc2>(23, 300, 300, 1.0, 1.0));
  StepFirst(splinters);
  EXPECT_EQ(back_.Pixel(301, 301), CellColor(testing::kSplinter, 23));
  EXPECT_EQ(back_.Pixel(316, 301), CellColor(testing::kSplinter, 23));
  EXPECT_EQ(splinters[0].Frame, 0);
}

TEST_F(FragmentsTest, ExplosionsAreDrawnCentredAtTheirSize) {
  struct Case {
    ActorClass kind;
    int left, right;  // the square covered, from (left, left) to (right, right) exclusive
  };
  // The square is twice the piece's size around its middle: a fragment's middle is 100 + 16 = 116,
  // giving 84 to 148; a splinter's is 100 + 8 = 108, giving 92 to 124.
  for (const Case c :
       {Case{ActorClass::TOscoloc1, 84, 148}, Case{ActorClass::TOscoloc2, 92, 124}}) {
    SCOPED_TRACE(ClassName(c.kind));
    // A new background, or the first explosion's larger square would still show around the second.
    back_ = gfx::Bitmap(800, 600, kBack);
    TActorList list(&Game);
    // Starts at frame 3, since the hit must bring it back to the explosion's cell 0.
    list.Add(MakeKind(c.kind, 3, 100, 100, 2.0, 2.0));
    list[0].Hit(0, list);
    list[0].Step(canvas_, list, 0);
    const gfx::Color cell = CellColor(testing::kExplosion, 0);
    EXPECT_EQ(list[0].X, 100) << "no motion while exploding";
    EXPECT_EQ(back_.Pixel(c.left + 1, c.left), cell);
    EXPECT_EQ(back_.Pixel(c.right - 1, c.left), cell);
    EXPECT_EQ(back_.Pixel(c.right - 1, c.right - 1), cell);
    EXPECT_EQ(back_.Pixel(c.left - 1, 110), kBack);
    EXPECT_EQ(back_.Pixel(c.right, 110), kBack);
    EXPECT_EQ(back_.Pixel(110, c.left - 1), kBack);
    EXPECT_EQ(back_.Pixel(110, c.right), kBack);
  }
}

TEST_F(FragmentsTest, FragmentEndsInFourSplintersFromItsPosition) {
  ScriptedRandom script({1, 2, 3, 4, 5, 6, 7, 8});
  // Declared after the script it points to, so it is destroyed first.
  scene::ScopedRandom scope(Game.Random, scene::SequenceClock(1), &script);
  Game.ShipHealth = 99;
  Game.ShipHealthMax = 100;
  const gfx::Bitmap aux(2, 2);
  TActorList list(&Game);
  list.Add(Make<TOscRocket>(0, 1, 1, 1.0, 1.0));
  list.Add(Make<TOscoloc1>(0, 250, 150, 3.0, 3.0, &aux));
  list.Add(Make<TOscRocket>(0, 2, 2, 1.0, 1.0));
  TTor& fragment = list[1];
  fragment.Hit(1, list);
  // The sixth step ends the explosion and takes the fragment out of the list, so the reference
  // must not be used after this loop.
  for (int step = 0; step < 6; ++step) fragment.Step(canvas_, list, 1);

  EXPECT_EQ(script.calls,
            (std::vector<std::string>{"reseed", "rnd(600)", "rnd(600)", "rnd(600)", "rnd(600)",
                                      "rnd(600)", "rnd(600)", "rnd(600)", "rnd(600)"}));
  EXPECT_EQ(Game.Score, 7);
  ASSERT_EQ(list.Count(), 6) << "one shorter at Index, four longer at the end";
  EXPECT_EQ(list[0].X, 1);
  EXPECT_EQ(list[1].X, 2);
  struct Piece {
    int frame;
    double dx, dy;
  };
  // The draws are used in pairs, a hundredth each: 1 and 2 give 0.01 and 0.02. Signs and start
  // frames do not come from the script but are fixed for each piece.
  const Piece pieces[] = {
      {0, -0.01, -0.02}, {20, 0.03, 0.04}, {10, 0.05, -0.06}, {15, 0.07, -0.08}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TTor& s = list[2 + i];
    EXPECT_EQ(s.Class(), ActorClass::TOscoloc2);
    EXPECT_EQ(s.X, 250);
    EXPECT_EQ(s.Y, 150);
    EXPECT_EQ(s.Frame, pieces[i].frame);
    EXPECT_DOUBLE_EQ(s.DX, pieces[i].dx);
    EXPECT_DOUBLE_EQ(s.DY, pieces[i].dy);
    EXPECT_EQ(s.Sheet, &MainSheet());
    EXPECT_EQ(s.AuxSheet, &aux);
    ASSERT_TRUE(s.Buffer);
    EXPECT_EQ(s.Buffer->width(), 16);
  }
}

TEST_F(FragmentsTest, SplinterEndLeavesNothing) {
  ScriptedRandom script;
  scene::ScopedRandom scope(Game.Random, scene::SequenceClock(1), &script);
  Game.ShipHealth = 99;
  Game.ShipHealthMax = 100;
  TActorList list(&Game);
  list.Add(Make<TOscoloc2>(0, 250, 150, 3.0, 3.0));
  list.Add(Make<TOscRocket>(0, 2, 2, 1.0, 1.0));
  list[0].Hit(0, list);
  for (int step = 0; step < 5; ++step) StepFirst(list);
  ASSERT_EQ(list.Count(), 2);
  StepFirst(list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0].Class(), ActorClass::TOscRocket);
  // A splinter's end asks for no number; a draw would show up here as an rnd entry.
  EXPECT_EQ(script.calls, std::vector<std::string>{"reseed"});
  EXPECT_EQ(Game.Score, 15);
}

TEST_F(FragmentsTest, DebrisLivesOneStepPerFrameOfItsRow) {
  struct Case {
    scene::sheet::CellGrid row;
    int region, steps;
  };
  for (const Case c : {Case{scene::sheet::kDebris1Cells, testing::kDebris1, 6},
                       Case{scene::sheet::kDebris2Cells, testing::kDebris2, 6},
                       Case{scene::sheet::kDebris3Cells, testing::kDebris3, 12}}) {
    SCOPED_TRACE(c.row.top);
    TActorList list(&Game);
    // The 6 must be ignored: debris starts at frame 0, or the twelve-cell row would last only six
    // steps.
    list.Add(Make<TOscRocket>(6, 100, 100, 1.0, 1.0));
    TTor& piece = list[0];
    piece.Width = c.row.width;
    piece.Height = c.row.height;
    piece.SheetColumns = c.row.columns;
    piece.SheetTop = c.row.top;
    for (int step = 1; step < c.steps; ++step) {
      StepFirst(list);
      ASSERT_EQ(list.Count(), 1) << "step " << step;
    }
    StepFirst(list);
    EXPECT_EQ(list.Count(), 0);
    // The last step drew the last frame, at the size of the row.
    const int at = 100 + c.steps;
    EXPECT_EQ(back_.Pixel(at + 1, at), CellColor(c.region, c.row.columns - 1));
    EXPECT_EQ(back_.Pixel(at + c.row.width - 1, at), CellColor(c.region, c.row.columns - 1));
  }
}

TEST_F(FragmentsTest, DebrisStruckRestartsItsFramesOnce) {
  TActorList list(&Game);
  list.Add(Make<TOscRocket>(0, 100, 100, 1.0, 1.0));
  for (int step = 0; step < 3; ++step) StepFirst(list);
  list[0].Hit(0, list);
  EXPECT_EQ(list[0].Frame, 0);
  EXPECT_EQ(played, std::vector<int>{3});
  StepFirst(list);
  list[0].Hit(0, list);
  EXPECT_EQ(list[0].Frame, 1) << "a second strike changes nothing";
  EXPECT_EQ(played, std::vector<int>{3});
  // One step has passed since the first strike, so these four make five of the six frames.
  for (int step = 0; step < 4; ++step) StepFirst(list);
  EXPECT_EQ(list.Count(), 1);
  StepFirst(list);
  EXPECT_EQ(list.Count(), 0) << "3 + 6 steps in all";
}

TEST_F(FragmentsTest, HitsPlayTheirOwnSoundOnce) {
  TActorList list(&Game);
  list.Add(Make<TOscoloc1>(0, 10, 10, 1.0, 1.0));
  list.Add(Make<TOscoloc1>(0, 100, 10, 1.0, 1.0));
  list.Add(Make<TOscoloc2>(0, 200, 10, 1.0, 1.0));
  list[0].Hit(0, list);
  list[1].Hit(1, list);
  list[2].Hit(2, list);
  list[2].Hit(2, list);
  EXPECT_EQ(played, (std::vector<int>{4, 4, 5}));
  // A hit only starts the explosion; the pieces stay in the list until their steps end it.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(list[i].Exploding);
    EXPECT_EQ(list[i].Frame, 0);
  }
}

}  // namespace
}  // namespace vorn::actors
