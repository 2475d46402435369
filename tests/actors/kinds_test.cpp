// The kinds of actor that differ only in numbers: each Setup gives its kind the numbers of
// the picture catalogue and the actors' rules, whatever arguments came before.
#include "actors/kinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actors/actor_list.h"
#include "actors/actor_test_support.h"
#include "actors/birth.h"
#include "actors/fragments.h"
#include "actors/rocket.h"
#include "actors/title.h"

namespace vorn::actors {
namespace {

using testing::ActorTest;
using testing::MainSheet;

std::unique_ptr<TTor> New(ActorClass kind, scene::GameState& world) {
  switch (kind) {
    case ActorClass::TTor:
      return MakeActor<TTor>(&world);
    case ActorClass::TOscoloc1:
      return MakeActor<TOscoloc1>(&world);
    case ActorClass::TOscoloc2:
      return MakeActor<TOscoloc2>(&world);
    case ActorClass::TOscRocket:
      return MakeActor<TOscRocket>(&world);
    case ActorClass::TRocket:
      return MakeActor<TRocket>(&world);
    case ActorClass::TBIRTH:
      return MakeActor<TBIRTH>(&world);
    case ActorClass::TTitle:
      return MakeActor<TTitle>(&world);
    default:
      return nullptr;
  }
}

class KindsTest : public ActorTest {};

TEST_F(KindsTest, SetupGivesEveryKindItsNumbers) {
  struct Case {
    ActorClass kind;
    int points, top, columns, width, height;
    int frame;      // after Setup with frame 6
    double dy;      // after Setup with DY 4
    int hit_sound;  // what the first hit plays; -1: nothing
    int damage;     // health a touch costs the ship
  };
  const Case cases[] = {
      {ActorClass::TTor, 4, 384, 6, 64, 64, 6, 4.0, 3, 15},
      {ActorClass::TOscoloc1, 8, 768, 12, 32, 32, 6, 4.0, 4, 10},
      {ActorClass::TOscoloc2, 16, 864, 24, 16, 16, 6, 4.0, 5, 4},
      {ActorClass::TOscRocket, 4, 1088, 6, 64, 64, 0, 4.0, 3, 0},  // plays its row from the start
      {ActorClass::TRocket, 4, 0, 6, 64, 64, 6, 4.0, -1, 0},
      {ActorClass::TBIRTH, 4, 0, 1, 230, 255, 6, 0.0, 3, 0},  // stands still
      {ActorClass::TTitle, 4, 0, 1, 472, 227, 6, 0.0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ClassName(c.kind));
    std::unique_ptr<TTor> a = New(c.kind, Game);
    ASSERT_TRUE(a);
    a->Setup(6, 1, 2, 3.0, 4.0, &MainSheet(), nullptr);
    a->PrepareBuffer();
    EXPECT_EQ(a->Class(), c.kind);
    EXPECT_EQ(a->Points, c.points);
    EXPECT_EQ(a->SheetTop, c.top);
    EXPECT_EQ(a->SheetColumns, c.columns);
    EXPECT_EQ(a->Width, c.width);
    EXPECT_EQ(a->Height, c.height);
    EXPECT_EQ(a->Frame, c.frame);
    EXPECT_EQ(a->X, 1);
    EXPECT_EQ(a->Y, 2);
    EXPECT_EQ(a->DY, c.dy);
    EXPECT_TRUE(a->Active);
    ASSERT_TRUE(a->Buffer);
    EXPECT_EQ(a->Buffer->width(), c.width);
    EXPECT_EQ(a->Buffer->height(), c.height);

    played.clear();  // the birth's own sound is its Setup's, not its hit's
    TActorList list(&Game);
    a->Hit(0, list);
    a->Hit(0, list);
    EXPECT_EQ(played, c.hit_sound < 0 ? std::vector<int>{} : std::vector<int>{c.hit_sound})
        << "only the first hit sounds";

    const KindNumbers* numbers = FindKind(c.kind);
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->ship_damage, c.damage);
  }
}

}  // namespace
}  // namespace vorn::actors
