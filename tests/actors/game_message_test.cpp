/*
 * Checks the life of a message card: how long it stays, where it is drawn, what a hit does to it
 * and when Game.MessageShowing goes down. Each test puts cards in a TActorList and works on them
 * through the list, mostly by stepping position 0, which draws through canvas_ into back_. The
 * card's counter climbs from 0 to 8, falls back to 0 and ends at -1, which makes 8 + 8 + 1 = 17
 * steps.
 */
#include "actors/game_message.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actors/actor_list.h"
#include "actors/actor_test_support.h"
#include "actors/fragments.h"

namespace vorn::actors {
namespace {

using testing::ActorTest;
using testing::CellColor;
using testing::MainSheet;

constexpr gfx::Color kBack = gfx::Rgb(5, 6, 7);

class GameMessageTest : public ActorTest {
 protected:
  // A card as its creators make it: Setup, then Kind; no work bitmap.
  std::unique_ptr<TGameMessage> Card(int kind, int x = 0, int y = 0) {
    auto card = NewActor<TGameMessage>();
    card->Setup(0, x, y, 0.0, 0.0, &MainSheet(), nullptr);
    card->Kind = kind;
    return card;
  }
  // Steps the card at position 0 until it has gone; returns the number of steps.
  int StepsUntilGone(TActorList& list) {
    // The card takes itself out of the list inside Step, so the count is compared again before
    // list[0] is touched. The limit of 100 turns a card that stays into a wrong result instead of
    // an endless loop.
    const int count = list.Count();
    int steps = 0;
    while (list.Count() == count && steps < 100) {
      list[0].Step(canvas_, list, 0);
      ++steps;
    }
    return steps;
  }

  gfx::Bitmap back_{800, 600, kBack};
  // Built on back_, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  gfx::Canvas canvas_{back_};
};

TEST_F(GameMessageTest, ShowsSeventeenStepsAndLowersTheFlagInTheLast) {
  TActorList list(&Game);
  list.Add(Card(1));
  EXPECT_TRUE(Game.MessageShowing);
  TGameMessage& card = static_cast<TGameMessage&>(list[0]);
  EXPECT_EQ(card.Direction, 1);
  const std::vector<int> counter = {1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  for (int expected : counter) {
    card.Step(canvas_, list, 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(card.Frame, expected);
    EXPECT_TRUE(Game.MessageShowing);
  }
  EXPECT_EQ(card.Direction, -1);
  card.Step(canvas_, list, 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(Game.MessageShowing);
}

TEST_F(GameMessageTest, EveryKindIsCopiedOpaqueIntoTheMiddleWhereverItWasPlaced) {
  struct Case {
    int kind, region, x, y;
  };
  for (const Case c :
       {Case{1, testing::kCardProblems, 64, 96}, Case{2, testing::kCardGoodLuck, 100, 100},
        Case{3, testing::kCardTheEnd, 0, 0}}) {
    SCOPED_TRACE(c.kind);
    back_ = gfx::Bitmap(800, 600, kBack);
    TActorList list(&Game);
    list.Add(Card(c.kind, c.x, c.y));
    list[0].Step(canvas_, list, 0);
    const gfx::Color colour = CellColor(c.region, 0);
    // The card covers x 320 to 479 and y 260 to 339, which is 160 x 80 centred in 800 x 600: (800
    // - 160) / 2 = 320 and (600 - 80) / 2 = 260. The pixels just outside its four sides must keep
    // kBack.
    EXPECT_EQ(back_.Pixel(321, 260), colour);
    EXPECT_EQ(back_.Pixel(479, 260), colour);
    EXPECT_EQ(back_.Pixel(479, 339), colour);
    EXPECT_EQ(back_.Pixel(320, 339), actors::kSheetBackground) << "opaque: background shows";
    EXPECT_EQ(back_.Pixel(319, 300), kBack);
    EXPECT_EQ(back_.Pixel(480, 300), kBack);
    EXPECT_EQ(back_.Pixel(400, 259), kBack);
    EXPECT_EQ(back_.Pixel(400, 340), kBack);
    EXPECT_EQ(back_.Pixel(c.x + 1, c.y + 1), kBack);
  }
}

TEST_F(GameMessageTest, UnknownKindShowsNothingButStillEnds) {
  TActorList list(&Game);
  list.Add(Card(0));
  EXPECT_EQ(StepsUntilGone(list), 17);
  EXPECT_EQ(back_, gfx::Bitmap(800, 600, kBack));
  EXPECT_FALSE(Game.MessageShowing);
}

TEST_F(GameMessageTest, HitRestartsTheCounterOnce) {
  struct Case {
    int steps_before_hit;
    int total_steps;
  };
  // Rising at counter 3: it starts again from 0 and shows 17 more steps. Falling (counter 4
  // after 12 steps): it ends at its next step, which takes the counter from 0 to -1.
  for (const Case c : {Case{3, 20}, Case{12, 13}}) {
    SCOPED_TRACE(c.steps_before_hit);
    played.clear();
    TActorList list(&Game);
    list.Add(Card(2, 100, 100));
    for (int i = 0; i < c.steps_before_hit; ++i) list[0].Step(canvas_, list, 0);
    list[0].Hit(0, list);
    list[0].Hit(0, list);
    EXPECT_EQ(list[0].Frame, 0);
    EXPECT_EQ(played, std::vector<int>{3});
    EXPECT_EQ(c.steps_before_hit + StepsUntilGone(list), c.total_steps);
  }
}

TEST_F(GameMessageTest, FreedByTheListItLowersTheFlag) {
  TActorList list(&Game);
  list.Add(Card(3));
  list.Add(Card(2));
  ASSERT_TRUE(Game.MessageShowing);
  list.Clear();
  EXPECT_FALSE(Game.MessageShowing);
}

TEST_F(GameMessageTest, TheFirstCardToEndLowersTheFlagForBoth) {
  TActorList list(&Game);
  list.Add(Card(1));
  for (int i = 0; i < 5; ++i) list[0].Step(canvas_, list, 0);
  list.Add(Card(2));
  // The first card has had 5 of its 17 steps, so 12 remain. The second is not stepped at all, and
  // its presence in the list does not hold the flag up.
  EXPECT_EQ(StepsUntilGone(list), 12);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_FALSE(Game.MessageShowing) << "a switch, not a count";
}

}  // namespace
}  // namespace vorn::actors
