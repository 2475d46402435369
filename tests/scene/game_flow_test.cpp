/*
 * Drives the engine's changes of state by hand, without a frame loop: emptying and rebuilding the
 * actor list on a restart, releasing a wave, and deciding whether a ship's birth or the end card
 * is due. The tests set the engine's counters and the shared Game flags, make the call, then read
 * back the actor list, the flags and the sounds played. Where speeds and places matter, a scripted
 * source feeds Game.Random known rolls and records which limits were asked for and in what order.
 * Logging probes stand in for real actors where the order of steps and destructions is the point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actors/birth.h"
#include "actors/fragments.h"
#include "actors/game_message.h"
#include "actors/rocket.h"
#include "actors/system_panel.h"
#include "actors/title.h"
#include "scene/animate.h"
#include "scene/game_state.h"
#include "scene/random.h"
#include "scene/scene_host.h"
#include "scene_test_support.h"

namespace vorn::scene {
namespace {

using actors::TActorList;
using actors::TTor;
using testing::Kinds;
using testing::MakeRock;
using testing::ScriptedRandom;
using Strings = std::vector<std::string>;

// A stand-in actor that logs its steps and its destruction.
class Probe final : public TTor {
 public:
  // What a probe does after logging its step; each choice changes the list while the engine is
  // walking it.
  enum class Does { kNothing, kRemoveSelf, kAppend };
  Probe(std::string name, std::vector<std::string>& log, Does does = Does::kNothing)
      : name_(std::move(name)), log_(log), does_(does) {}
  ~Probe() override { log_.push_back("~" + name_); }

  // The name is logged before anything else, so a plain name in the log marks a step and a name
  // with "~" marks a destruction.
  void Step(gfx::Canvas&, TActorList& Actors, std::int32_t Index) override {
    log_.push_back(name_);
    if (does_ == Does::kRemoveSelf) {
      // RemoveSelf hands back ownership, and the reset destroys the probe at once, so "~A" is
      // logged inside A's own step and not later.
      RemoveSelf(Actors, Index).reset();
      return;  // gone: no member may be touched any more
    }
    // The appended probe gets the default kNothing, so it adds no further probe and emptying the
    // list comes to an end.
    if (does_ == Does::kAppend) Actors.Add(std::make_unique<Probe>(name_ + "+", log_));
  }

 private:
  std::string name_;
  // Held by reference because the destructor writes to it too: the log has to outlive every probe.
  std::vector<std::string>& log_;
  Does does_;
};

class GameFlowTest : public testing::ActorTest {
 protected:
  GameFlowTest() {
    testing::FillSyntheticPictures(form_);
    engine_ = std::make_unique<TAnimate>(&form_.Image4, Game);
  }
  // Probes still in the list write to the log as they die, and the engine was built on the form's
  // picture and Game, so it goes before the other members and the base.
  ~GameFlowTest() override { engine_.reset(); }

  void Restart() { engine_->Restart(&form_.Image1, &form_.Image5, &form_.Image3); }

  // The state in which a cleared field brings the next wave.
  void ReadyForNextWave() {
    Game.FieldClear = true;
    Game.WaveStarted = true;
    engine_->Lives = 5;
  }

  std::vector<std::string> log;  // of the probes; outlives the engine
  TDlg_Vorn& form_ = scene_;
  std::unique_ptr<TAnimate> engine_;
};

TEST_F(GameFlowTest, RestartEmptiesFrontFirstSteppingEachFirstActorOnce) {
  // A removes itself in its step, so B takes its place and is freed without a step; C's
  // step appends C+, which is emptied out in its turn.
  engine_->Add(std::make_unique<Probe>("A", log, Probe::Does::kRemoveSelf));
  engine_->Add(std::make_unique<Probe>("B", log));
  engine_->Add(std::make_unique<Probe>("C", log, Probe::Does::kAppend));
  Restart();
  // B was second when A stepped; with A gone it is first, and is freed in the turn that A's step
  // used up. C+ was appended behind C, so it is stepped and freed last.
  EXPECT_EQ(log, (Strings{"A", "~A", "~B", "C", "~C", "C+", "~C+"}));
  EXPECT_EQ(Kinds(*engine_), (Strings{"TTitle", "TSystemPanel"}));
}

TEST_F(GameFlowTest, RestartResetsTheGameAndMakesTitleAndPanel) {
  testing::AddShip(*engine_, 100, 100);
  // The counters and flags that a restart resets begin at values other than those expected
  // afterwards, so a reset left out would show.
  engine_->Wave = 4;
  engine_->LastWave = 20;
  engine_->Lives = 0;
  Game.Score = 1234;
  Game.ShipHealth = 70;
  Game.ShipHealthMax = 100;
  Game.WaveStarted = true;
  Game.FieldClear = true;
  Game.FieldLeft = 112;

  // The two rolls become the panel's speed: 250 gives DX = -250 / 100 = -2.5 and 300 gives DY =
  // 300 / 100 = 3.0.
  ScriptedRandom script({250, 300});
  ScopedRandom scripted(Game.Random, SequenceClock(3), &script);
  Restart();

  EXPECT_EQ(engine_->Ship, nullptr);
  EXPECT_EQ(engine_->Wave, 1);
  EXPECT_EQ(engine_->LastWave, 6);
  EXPECT_EQ(engine_->Lives, 5);
  EXPECT_EQ(Game.Score, 0);
  EXPECT_EQ(Game.ShipHealth, 0);
  EXPECT_FALSE(Game.WaveStarted);
  // Either of these two flags alone keeps CheckShip from starting a birth, so none begins while
  // the title has them raised.
  EXPECT_TRUE(Game.MessageShowing) << "the new title raises it";
  EXPECT_TRUE(Game.ShipInPlay) << "the new title raises it";
  // Left alone by a restart.
  EXPECT_EQ(Game.ShipHealthMax, 100);
  EXPECT_TRUE(Game.FieldClear);
  EXPECT_EQ(Game.FieldLeft, 112);

  // The casts below rely on these kinds and this order, so a mismatch has to stop the test here.
  ASSERT_EQ(Kinds(*engine_), (Strings{"TTitle", "TSystemPanel"}));
  const auto& title = static_cast<const actors::TTitle&>(engine_->Actors[0]);
  EXPECT_EQ(title.Frame, 0);
  EXPECT_EQ(title.X, 150);
  EXPECT_EQ(title.Y, 200);
  EXPECT_EQ(title.Sheet, &form_.Image5);
  EXPECT_EQ(title.AuxSheet, &form_.Image3);
  EXPECT_EQ(title.MainSheet, &form_.Image1);
  EXPECT_EQ(title.Animate, engine_.get());
  ASSERT_NE(title.Buffer, nullptr);
  EXPECT_TRUE(title.Buffer->empty()) << "made before Setup gave the title its size";

  const auto& panel = static_cast<const actors::TSystemPanel&>(engine_->Actors[1]);
  EXPECT_EQ(panel.Frame, 10);
  EXPECT_EQ(panel.X, 200);
  EXPECT_EQ(panel.Y, 400);
  EXPECT_DOUBLE_EQ(panel.DX, -2.5);
  EXPECT_DOUBLE_EQ(panel.DY, 3.0);
  EXPECT_EQ(panel.Sheet, nullptr);
  EXPECT_EQ(panel.Animate, engine_.get());
  // The reseed comes before the rolls here; in NextWave it comes after them.
  EXPECT_EQ(script.calls, (Strings{"reseed", "rnd(800)", "rnd(600)"}));
}

TEST_F(GameFlowTest, RestartStepsADyingShipAndEmptiesOutWhatItLeaves) {
  // The ship's last explosion step removes it and appends a card and five pieces of
  // debris; all of them go too, and the sound of the ship's end is heard.
  actors::TRocket& ship = testing::AddShip(*engine_, 300, 300);
  ship.Health = actors::TRocket::kExploding;
  ship.Frame = 5;
  Restart();
  EXPECT_EQ(Kinds(*engine_), (Strings{"TTitle", "TSystemPanel"}));
  // Only a step plays the sound, so this also shows that the ship was stepped before it was freed.
  EXPECT_EQ(played, std::vector<int>{8});
  EXPECT_EQ(engine_->Ship, nullptr);
  EXPECT_EQ(engine_->Lives, 5);
}

TEST_F(GameFlowTest, NextWaveReleasesAsteroidsTakesTheShipAndShowsGoodLuck) {
  engine_->Add(std::make_unique<Probe>("panel", log));
  testing::AddShip(*engine_, 300, 300);
  ReadyForNextWave();
  const std::int32_t lives = engine_->Lives;

  // Per asteroid: Y, DX, DY, X.
  ScriptedRandom script({10, 250, 300, 40, 259, 799, 699, 399});
  ScopedRandom scripted(Game.Random, SequenceClock(3), &script);
  engine_->NextWave(&form_.Image1);

  EXPECT_EQ(engine_->Wave, 2);
  // The first TTor is the probe, which reports its base's kind. The two after it are the
  // asteroids, as many as the new wave's number, and the ship is gone from between them.
  EXPECT_EQ(Kinds(*engine_), (Strings{"TTor", "TTor", "TTor", "TGameMessage"}));
  EXPECT_EQ(engine_->Ship, nullptr);
  EXPECT_EQ(engine_->Lives, lives) << "taking the ship away costs no life";
  EXPECT_FALSE(Game.ShipInPlay);
  EXPECT_TRUE(Game.MessageShowing);
  EXPECT_TRUE(Game.WaveStarted);
  EXPECT_EQ(script.calls, (Strings{"rnd(260)", "rnd(800)", "rnd(700)", "rnd(400)", "rnd(260)",
                                   "rnd(800)", "rnd(700)", "rnd(400)", "reseed"}));

  struct Want {
    std::int32_t x, y;
    double dx, dy;
  };
  // Speeds are the rolls divided by 100, DX negated: 250 and 300 give -2.5 and 3.0. The second row
  // uses the highest roll under each limit, so 799 gives -7.99 and 699 gives 6.99.
  const Want want[] = {{40, 10, -2.5, 3.0}, {399, 259, -7.99, 6.99}};
  for (int i = 0; i < 2; ++i) {
    const TTor& rock = engine_->Actors[1 + i];
    EXPECT_EQ(rock.Frame, 10);
    EXPECT_EQ(rock.X, want[i].x);
    EXPECT_EQ(rock.Y, want[i].y);
    EXPECT_DOUBLE_EQ(rock.DX, want[i].dx);
    EXPECT_DOUBLE_EQ(rock.DY, want[i].dy);
    EXPECT_EQ(rock.Sheet, &form_.Image1);
    EXPECT_EQ(rock.AuxSheet, nullptr);
    ASSERT_NE(rock.Buffer, nullptr);
    EXPECT_EQ(rock.Buffer->width(), 64);
  }
  const auto& card = static_cast<const actors::TGameMessage&>(engine_->Actors[3]);
  EXPECT_EQ(card.Kind, 2);
  EXPECT_EQ(card.X, 100);
  EXPECT_EQ(card.Y, 100);
  EXPECT_EQ(card.Buffer, nullptr);
  // The probe's destructor logs as well, so an empty log also shows that it was not freed.
  EXPECT_EQ(log, (Strings{})) << "nothing is stepped";
}

TEST_F(GameFlowTest, NextWaveKeepsTheShipsHealthSoRocksStillScoreAtItsWeight) {
  // The ship's last step left ShipHealth 70. Taking the ship away does not touch it, so a
  // splinter whose explosion ends afterwards (struck by a shot still in flight) scores
  // trunc(70 / 100 * 16) = 11.
  actors::TRocket& ship = testing::AddShip(*engine_, 300, 300);
  ship.Health = 70;
  gfx::Bitmap back(800, 600, gfx::kBlack);
  gfx::Canvas canvas(back);
  // Stepped by hand because it is the step that copies the ship's Health into Game.ShipHealth;
  // setting Health alone would leave the old value there.
  ship.Step(canvas, engine_->Actors, engine_->Actors.IndexOf(&ship));
  ASSERT_EQ(Game.ShipHealth, 70);
  ReadyForNextWave();
  engine_->NextWave(&form_.Image1);
  ASSERT_EQ(engine_->Ship, nullptr);
  EXPECT_EQ(Game.ShipHealth, 70);
  EXPECT_EQ(Game.ShipHealthMax, 100);

  auto splinter = std::make_unique<actors::TOscoloc2>();
  splinter->Setup(0, 400, 300, 1.0, 1.0, &form_.Image1, nullptr);
  // Has to follow Setup, which gives the actor the size its buffer is made from.
  splinter->PrepareBuffer();
  splinter->Exploding = true;
  // With Exploding set, this is the last frame of the explosion, so a single step ends it and
  // scores.
  splinter->Frame = 5;
  engine_->Add(std::move(splinter));
  Game.Score = 100;
  // Add appends, so the splinter is the last actor, behind the rocks and the card of the new wave.
  const std::int32_t at = engine_->Actors.Count() - 1;
  engine_->Actors[at].Step(canvas, engine_->Actors, at);
  // 70 / 100 * 16 is 11.2, cut to 11 and added to the 100 set above.
  EXPECT_EQ(Game.Score, 111);
}

TEST_F(GameFlowTest, NextWaveWithoutAShipStillReleases) {
  ReadyForNextWave();
  engine_->Wave = 3;
  engine_->NextWave(&form_.Image1);
  EXPECT_EQ(engine_->Wave, 4);
  // No probe is in the list this time: all four are asteroids, for wave 4.
  EXPECT_EQ(Kinds(*engine_), (Strings{"TTor", "TTor", "TTor", "TTor", "TGameMessage"}));
}

TEST_F(GameFlowTest, NextWaveWaitsForAllFourConditions) {
  struct Case {
    const char* what;
    bool field_clear, wave_started;
    std::int32_t wave, last_wave, lives;
  };
  // Each case breaks exactly one condition and meets the other three, so none can hide behind
  // another. In the third, Wave equal to LastWave is already enough to hold the next wave back.
  for (const Case c : {Case{"a rock was met", false, true, 1, 20, 5},
                       Case{"the title still shows", true, false, 1, 20, 5},
                       Case{"the last wave has come", true, true, 6, 6, 5},
                       Case{"no lives left", true, true, 1, 20, 0}}) {
    SCOPED_TRACE(c.what);
    // The cases share one engine and one Game, so the list and the flags are set afresh for each.
    engine_->Actors.Clear();
    Game.FieldClear = c.field_clear;
    Game.WaveStarted = c.wave_started;
    Game.MessageShowing = false;
    engine_->Wave = c.wave;
    engine_->LastWave = c.last_wave;
    engine_->Lives = c.lives;
    engine_->NextWave(&form_.Image1);
    EXPECT_EQ(engine_->Wave, c.wave);
    EXPECT_TRUE(engine_->Actors.Empty());
    EXPECT_FALSE(Game.MessageShowing);
  }
}

TEST_F(GameFlowTest, CheckShipStartsABirthWhenOneIsDue) {
  engine_->Lives = 2;
  engine_->CheckShip(&form_.Image3, &form_.Image1);
  ASSERT_EQ(Kinds(*engine_), (Strings{"TBIRTH"}));
  const auto& birth = static_cast<const actors::TBIRTH&>(engine_->Actors[0]);
  EXPECT_EQ(birth.X, 192);
  EXPECT_EQ(birth.Y, 192);
  EXPECT_EQ(birth.Frame, 0);
  EXPECT_EQ(birth.Sheet, &form_.Image3);
  EXPECT_EQ(birth.AuxSheet, &form_.Image1);
  EXPECT_EQ(birth.Animate, engine_.get());
  ASSERT_NE(birth.Buffer, nullptr);
  EXPECT_EQ(birth.Buffer->width(), 230) << "PrepareBuffer after Setup";
  EXPECT_EQ(birth.Buffer->height(), 255);
  EXPECT_TRUE(Game.ShipInPlay);
  EXPECT_EQ(played, std::vector<int>{2});

  // The next call finds ShipInPlay and makes no second birth.
  engine_->CheckShip(&form_.Image3, &form_.Image1);
  EXPECT_EQ(engine_->Actors.Count(), 1);
}

TEST_F(GameFlowTest, CheckShipMakesNothingWhileACardShowsOrAShipIsThere) {
  struct Case {
    const char* what;
    bool message, in_play, ship;
  };
  // One obstacle at a time, with lives left, so that neither a birth nor the end card is due.
  for (const Case c :
       {Case{"a card shows", true, false, false}, Case{"a ship is in play", false, true, false},
        Case{"a ship is there", false, false, true}}) {
    SCOPED_TRACE(c.what);
    engine_->Actors.Clear();
    if (c.ship) testing::AddShip(*engine_, 10, 10);
    Game.MessageShowing = c.message;
    Game.ShipInPlay = c.in_play;
    engine_->Lives = 3;
    // Taken after the set-up, since the last case starts with the ship already in the list.
    const std::int32_t before = engine_->Actors.Count();
    engine_->CheckShip(&form_.Image3, &form_.Image1);
    EXPECT_EQ(engine_->Actors.Count(), before);
  }
}

TEST_F(GameFlowTest, CheckShipWithNoLivesSetsUpTheEndCard) {
  engine_->Lives = 0;
  engine_->CheckShip(&form_.Image3, &form_.Image1);
  ASSERT_EQ(Kinds(*engine_), (Strings{"TGameMessage"}));
  const auto& card = static_cast<const actors::TGameMessage&>(engine_->Actors[0]);
  // Kind 3 is the end card, where NextWave's good luck card has kind 2.
  EXPECT_EQ(card.Kind, 3);
  EXPECT_EQ(card.Frame, 0);
  EXPECT_EQ(card.Sheet, &form_.Image1);
  EXPECT_EQ(card.Buffer, nullptr);
  EXPECT_TRUE(Game.MessageShowing);
  // No birth was started, so the flag stays down; only the card's flag goes up.
  EXPECT_FALSE(Game.ShipInPlay);
}

}  // namespace
}  // namespace vorn::scene
