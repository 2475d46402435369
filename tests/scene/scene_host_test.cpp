#include "scene/scene_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/game_message.h"
#include "actors/rocket.h"
#include "audio/capture_output.h"
#include "audio/sound_device.h"
#include "scene/animate.h"
#include "scene/assets.h"
#include "scene/game_state.h"
#include "scene/memory_target.h"
#include "scene/random.h"
#include "scene_test_support.h"

namespace vorn::scene {
namespace {

using testing::Kinds;
using testing::MemorySettings;
using Strings = std::vector<std::string>;

class SceneHostTest : public testing::ActorTest {
 protected:
  SceneHostTest() { Start(desktop_); }
  ~SceneHostTest() override { form_.reset(); }

  // A fresh form with the synthetic pictures on `desktop`, set up on an 800 x 600 area.
  void Start(const Desktop& desktop, gfx::Rect area = {0, 0, 800, 600}) {
    form_ = std::make_unique<TDlg_Vorn>(&desktop);
    testing::FillSyntheticPictures(*form_);
    form_->DXWaveList1.on_play = [this](int item) { played.push_back(item); };
    form_->StartScene(area);
  }

  TAnimate& engine() { return *form_->Engine; }

  // Takes the title out, as if it had released the game, and leaves [panel].
  void WithoutTitle() {
    engine().Actors.Extract(0).reset();
    form_->Game.MessageShowing = false;
  }

  // True when every pixel of the target is the background or the logo banner: nothing
  // else has been drawn.
  bool OnlyBackgroundAndBanner() const {
    const gfx::Color banner = testing::CellColor(testing::kBanner, 0);
    for (const gfx::Color c : target_.bitmap().Pixels()) {
      if (c != testing::kFormBackground && c != banner) return false;
    }
    return true;
  }

  FixedDesktop desktop_{800, 600};
  std::unique_ptr<TDlg_Vorn> form_;
  MemoryTarget target_{800, 600};
};

TEST_F(SceneHostTest, StartSceneCentresThePlayfieldOnThePrimaryDisplay) {
  struct Case {
    std::int32_t screen_w, screen_h;
    gfx::Rect area;
    std::int32_t field_left, field_top;
  };
  for (const Case c :
       {Case{1024, 768, {0, 0, 1024, 768}, 112, 84}, Case{640, 480, {0, 0, 640, 480}, -80, -60},
        Case{800, 600, {10, 20, 810, 620}, 0, 0}, Case{1025, 769, {0, 0, 300, 200}, 112, 84}}) {
    SCOPED_TRACE(c.screen_w);
    const FixedDesktop desktop(c.screen_w, c.screen_h);
    Start(desktop, c.area);
    EXPECT_EQ(form_->ViewWidth, c.area.Width());
    EXPECT_EQ(form_->ViewHeight, c.area.Height());
    EXPECT_EQ(form_->Game.FieldLeft, c.field_left);
    EXPECT_EQ(form_->Game.FieldTop, c.field_top);
    form_.reset();
  }
}

TEST_F(SceneHostTest, StartSceneCentresThePlayfieldOnThePrimaryMonitorOfAWideTarget) {
  // A window over two monitors: the playfield goes to the middle of the primary one, the
  // view (cleared black) is the whole window.
  struct Case {
    gfx::Rect primary;  // on the target
    gfx::Rect area;
    std::int32_t field_left, field_top;
  };
  for (const Case c : {Case{{0, 0, 1024, 768}, {0, 0, 2304, 1024}, 112, 84},
                       Case{{1280, 256, 2304, 1024}, {0, 0, 2304, 1024}, 1392, 340},
                       Case{{0, 1080, 1920, 2160}, {0, 0, 1920, 2160}, 560, 1320}}) {
    SCOPED_TRACE(c.field_left);
    const FixedDesktop desktop(c.primary);
    Start(desktop, c.area);
    EXPECT_EQ(form_->ViewWidth, c.area.Width());
    EXPECT_EQ(form_->ViewHeight, c.area.Height());
    EXPECT_EQ(form_->Game.FieldLeft, c.field_left);
    EXPECT_EQ(form_->Game.FieldTop, c.field_top);
    EXPECT_EQ(form_->Game.ScreenWidth, c.primary.Width());
    EXPECT_EQ(form_->Game.ScreenHeight, c.primary.Height());
    form_.reset();
  }
}

TEST_F(SceneHostTest, StartSceneMakesTheEngineWithTitleAndPanel) {
  EXPECT_EQ(form_->Game.WaveList, &form_->DXWaveList1);
  EXPECT_EQ(engine().Background, &form_->Image4);
  EXPECT_EQ(engine().Wave, 1);
  EXPECT_EQ(engine().LastWave, 20);
  EXPECT_EQ(engine().Lives, 5);
  EXPECT_EQ(engine().Ship, nullptr);
  EXPECT_EQ(Kinds(engine()), (Strings{"TTitle", "TSystemPanel"}));
  EXPECT_TRUE(form_->Game.MessageShowing);
  EXPECT_TRUE(form_->Game.ShipInPlay);
  EXPECT_FALSE(form_->Game.WaveStarted);

  EXPECT_EQ(form_->DXWaveList1.Volume(7), -2000);
  EXPECT_EQ(form_->DXWaveList1.Volume(6), -1200);
  for (int item : {0, 1, 2, 3, 4, 5, 8}) EXPECT_EQ(form_->DXWaveList1.Volume(item), 0) << item;
}

TEST_F(SceneHostTest, StartSceneReseedsBeforeThePanelsDraws) {
  form_ = std::make_unique<TDlg_Vorn>(&desktop_);
  testing::FillSyntheticPictures(*form_);
  testing::ScriptedRandom script({100, 200});
  ScopedRandom scripted(form_->Game.Random, SequenceClock(5), &script);
  form_->StartScene({0, 0, 800, 600});
  EXPECT_EQ(script.calls, (Strings{"reseed", "rnd(800)", "rnd(600)"}));
  EXPECT_DOUBLE_EQ(engine().Actors[1].DX, -1.0);
  EXPECT_DOUBLE_EQ(engine().Actors[1].DY, 2.0);
}

TEST_F(SceneHostTest, CallsOutOfOrderAreRefused) {
  EXPECT_THROW(form_->StartScene({0, 0, 800, 600}), std::logic_error);
  TDlg_Vorn idle;
  EXPECT_THROW(idle.DrawFrame(target_), std::logic_error);
}

TEST_F(SceneHostTest, FirstFrameShowsOnlyTheStartingTitle) {
  form_->DrawFrame(target_);
  EXPECT_EQ(Kinds(engine()), (Strings{"TTitle", "TSystemPanel"}));
  EXPECT_EQ(engine().Actors[0].Frame, 1) << "the title took its first step";
  EXPECT_TRUE(OnlyBackgroundAndBanner()) << "the title starts at size 0, the panel needs a ship";
  EXPECT_TRUE(played.empty());
}

TEST_F(SceneHostTest, NoLivesLeftRestartsInTheSameFrameAndTheEndIsNeverShown) {
  WithoutTitle();
  form_->Game.ShipInPlay = false;
  engine().Lives = 0;
  form_->DrawFrame(target_);
  EXPECT_EQ(Kinds(engine()), (Strings{"TTitle", "TSystemPanel"}));
  EXPECT_EQ(engine().Lives, 5);
  EXPECT_EQ(engine().LastWave, 6);
  EXPECT_TRUE(OnlyBackgroundAndBanner());
}

TEST_F(SceneHostTest, ReachingTheLastWaveRestartsBeforeAnyOfItsAsteroidsIsDrawn) {
  WithoutTitle();
  form_->Game.ShipInPlay = true;  // a ship on its way: no birth
  form_->Game.WaveStarted = true;
  form_->Game.FieldClear = true;
  engine().Wave = 19;
  engine().LastWave = 20;
  form_->DrawFrame(target_);
  EXPECT_EQ(Kinds(engine()), (Strings{"TTitle", "TSystemPanel"}));
  EXPECT_EQ(engine().Wave, 1);
  EXPECT_EQ(engine().LastWave, 6);
  EXPECT_TRUE(OnlyBackgroundAndBanner()) << "one of the 20 asteroids reached the target";
}

TEST_F(SceneHostTest, CheckShipRunsBeforeNextWave) {
  WithoutTitle();
  form_->Game.ShipInPlay = false;
  form_->Game.WaveStarted = true;
  form_->Game.FieldClear = true;
  engine().Wave = 2;
  engine().Lives = 3;
  form_->DrawFrame(target_);
  EXPECT_EQ(Kinds(engine()),
            (Strings{"TSystemPanel", "TBIRTH", "TTor", "TTor", "TTor", "TGameMessage"}));
  EXPECT_EQ(engine().Wave, 3);
}

TEST_F(SceneHostTest, TheAutopilotActsBeforeNextWaveTakesTheShip) {
  WithoutTitle();
  // Aimed at a rock 101 pixels away: the autopilot thrusts (sound 6). The flags say the
  // field was clear, so NextWave takes the ship away in the same frame.
  testing::AddShip(engine(), 275, 287, 26);
  engine().Add(testing::MakeRock(307 + 101, 319));
  form_->Game.ShipInPlay = true;
  form_->Game.WaveStarted = true;
  form_->Game.FieldClear = true;
  form_->DrawFrame(target_);
  EXPECT_EQ(played, std::vector<int>{6});
  EXPECT_EQ(engine().Ship, nullptr);
  EXPECT_EQ(engine().Wave, 2);
}

TEST_F(SceneHostTest, TheAutopilotActsBeforeTheShipIsStepped) {
  WithoutTitle();
  // Heading 27 points right, at a rock 200 pixels to the right: the thrust comes before the
  // ship's step, which then moves it one pixel.
  actors::TRocket& ship = testing::AddShip(engine(), 275, 287, 27);
  engine().Add(testing::MakeRock(307 + 200, 319));
  form_->Game.ShipInPlay = true;
  form_->DrawFrame(target_);
  EXPECT_EQ(ship.Speed, 1.0);
  EXPECT_EQ(ship.X, 276);
}

// What one frame left behind, for the runs through the game's turns below.
struct FrameSummary {
  bool card = false;  // a message card is in the list
  std::int32_t card_kind = 0;
  bool birth = false;  // a birth is in the list
  bool ship = false;   // the engine has a ship
  bool message_showing = false;
  std::int32_t lives = 0;
  std::vector<int> sounds;
};

class SceneTurnsTest : public SceneHostTest {
 protected:
  FrameSummary RunFrame() {
    played.clear();
    form_->DrawFrame(target_);
    FrameSummary f;
    for (std::int32_t i = 0; i < engine().Actors.Count(); ++i) {
      const actors::TTor& a = engine().Actors[i];
      if (a.Class() == actors::ActorClass::TGameMessage) {
        f.card = true;
        f.card_kind = static_cast<const actors::TGameMessage&>(a).Kind;
      }
      f.birth = f.birth || a.Class() == actors::ActorClass::TBIRTH;
    }
    f.ship = engine().Ship != nullptr;
    f.message_showing = form_->Game.MessageShowing;
    f.lives = engine().Lives;
    f.sounds = played;
    return f;
  }

  // Runs frames until the card of `kind` has come and gone and a birth has made a new
  // ship; checks the card's 17 steps, the birth in the frame after the last one and its 9
  // steps. `first_step` is the card's first step counted from the frame that made it: 0
  // when it is stepped in that frame, 1 when it took a freed place and was passed over.
  // Returns the frames.
  std::vector<FrameSummary> ThroughCardToANewShip(std::int32_t kind, int first_step,
                                                  std::int32_t lives) {
    std::vector<FrameSummary> frames;
    bool born_seen = false;
    for (int i = 0; i < 60; ++i) {
      frames.push_back(RunFrame());
      born_seen = born_seen || frames.back().birth;
      if (born_seen && frames.back().ship) break;
    }
    int made = 0;  // index of the frame that made the card
    while (made < static_cast<int>(frames.size()) && !frames[made].card) ++made;
    const int gone = made + first_step + 16;  // the frame of the card's seventeenth step
    const std::size_t want_frames = static_cast<std::size_t>(gone + 1 + 9);
    EXPECT_EQ(frames.size(), want_frames);
    if (frames.size() < want_frames) return frames;
    for (int i = made; i < gone; ++i) {
      EXPECT_TRUE(frames[i].card && frames[i].message_showing) << "frame " << i + 1;
      EXPECT_EQ(frames[i].card_kind, kind) << "frame " << i + 1;
      EXPECT_FALSE(frames[i].birth || frames[i].ship) << "frame " << i + 1;
    }
    // The card's seventeenth step ends it; the next frame's CheckShip starts the birth.
    const FrameSummary& last = frames[gone];
    EXPECT_FALSE(last.card || last.message_showing || last.birth);
    const FrameSummary& born = frames[gone + 1];
    EXPECT_TRUE(born.birth);
    EXPECT_EQ(born.sounds, std::vector<int>{2});
    EXPECT_TRUE(form_->Game.ShipInPlay);
    // Nine birth steps, the first in the frame that made it, then the ship of the next life.
    EXPECT_FALSE(frames[frames.size() - 2].ship);
    EXPECT_TRUE(frames.back().ship);
    EXPECT_FALSE(frames.back().birth);
    if (engine().Ship != nullptr) {
      EXPECT_EQ(engine().Ship->X, 192 + (230 - 64) / 2);
    }
    EXPECT_EQ(frames.back().lives, lives);
    return frames;
  }
};

TEST_F(SceneTurnsTest, ALostShipsProblemsCardEndsInABirth) {
  WithoutTitle();
  // A rock ahead of the ship in the list keeps the field from being clear (behind it, it
  // would be passed over in the frame the ship removes itself, and the next wave would come).
  engine().Add(testing::MakeRock(600, 60));
  actors::TRocket& ship = testing::AddShip(engine(), 300, 300);
  ship.Health = 0;  // its explosion starts with the next step
  form_->Game.ShipInPlay = true;
  form_->Game.WaveStarted = true;
  // The ship removes itself and appends the card first: the card takes the ship's place in
  // the list and is passed over in that frame's pass, so its steps start one frame later.
  const std::vector<FrameSummary> frames = ThroughCardToANewShip(1, 1, 4);
  // The card came in the frame the explosion ended: the life and sound 8 went with it.
  const auto lost =
      std::find_if(frames.begin(), frames.end(), [](const FrameSummary& f) { return f.card; });
  ASSERT_NE(lost, frames.end());
  ASSERT_NE(lost, frames.begin());
  EXPECT_EQ(lost->lives, 4);
  EXPECT_EQ((lost - 1)->lives, 5);
  EXPECT_TRUE((lost - 1)->ship);
  EXPECT_NE(std::find(lost->sounds.begin(), lost->sounds.end(), 8), lost->sounds.end());
  EXPECT_EQ(engine().Wave, 1) << "no wave came in between";
}

TEST_F(SceneTurnsTest, AGoodLuckCardEndsInABirth) {
  WithoutTitle();
  testing::AddShip(engine(), 300, 300);
  form_->Game.ShipInPlay = true;
  form_->Game.WaveStarted = true;
  form_->Game.FieldClear = true;
  // Frame 1 releases wave 2, takes the ship away and shows "Good Luck!".
  const std::vector<FrameSummary> frames = ThroughCardToANewShip(2, 0, 5);
  ASSERT_FALSE(frames.empty());
  EXPECT_TRUE(frames.front().card);
  EXPECT_EQ(engine().Wave, 2);
}

TEST(ReshapeTest, TheSceneKeepsWhatItIsToldAboutTheScreen) {
  TDlg_Vorn idle;
  EXPECT_EQ(idle.Game.ScreenWidth, 800) << "the playfield's own size until told";
  EXPECT_EQ(idle.Game.ScreenHeight, 600);
  EXPECT_EQ(idle.Game.Dlg_Vorn, &idle);

  const FixedDesktop wide(1920, 1080);
  TDlg_Vorn form(&wide);
  testing::FillSyntheticPictures(form);
  form.StartScene({0, 0, 1920, 1080});
  EXPECT_EQ(form.Game.ScreenWidth, 1920);
  EXPECT_EQ(form.Game.ScreenHeight, 1080);
  EXPECT_EQ(form.Game.FieldLeft, 560);
  EXPECT_EQ(form.Game.FieldTop, 240);

  // The host's window shrank: the scene follows only what it is told.
  form.Reshape({0, 0, 640, 480}, 640, 480);
  EXPECT_EQ(form.Game.ScreenWidth, 640);
  EXPECT_EQ(form.Game.ScreenHeight, 480);
  EXPECT_EQ(form.Game.FieldLeft, -80);
  EXPECT_EQ(form.Game.FieldTop, -60);
  EXPECT_EQ(form.ViewWidth, 640);
  EXPECT_EQ(form.ViewHeight, 480);
  EXPECT_EQ(idle.Game.ScreenWidth, 800) << "another scene is not touched";
}

// The sound device by the setting "SB", with the built-in sounds.
TEST(FormCreateTest, SoundSettingStartsOrKeepsOffTheDevice) {
  struct Case {
    const char* what;
    std::optional<bool> sb;  // missing when empty
    bool give_output;
    bool output_fails;
    bool running;
    int start_calls;
  };
  for (const Case c :
       {Case{"missing", std::nullopt, true, false, false, 0},
        Case{"off", false, true, false, false, 0}, Case{"on", true, true, false, true, 1},
        Case{"on, device fails to start", true, true, true, false, 1},
        Case{"on, no device at all", true, false, false, false, 0}}) {
    SCOPED_TRACE(c.what);
    audio::CaptureOutput output(c.output_fails);
    MemorySettings settings;
    if (c.sb) settings.values["Screen Saver/SB"] = *c.sb;
    const FixedDesktop desktop(800, 600);
    auto form = CreateSceneForm(desktop, c.give_output ? &output : nullptr, settings);
    EXPECT_EQ(settings.reads, Strings{"Screen Saver/SB=0"});
    EXPECT_EQ(form->SoundRunning(), c.running);
    EXPECT_EQ(output.start_calls(), c.start_calls);

    // Every play is reported; only a running device makes it heard.
    std::vector<int> reported;
    form->DXWaveList1.on_play = [&](int item) { reported.push_back(item); };
    form->DXWaveList1.Play(8);
    EXPECT_EQ(reported, std::vector<int>{8});
    const std::vector<std::int16_t> heard = output.Capture(4096);
    bool loud = false;
    for (const std::int16_t s : heard) loud = loud || s != 0;
    EXPECT_EQ(loud, c.running);
  }
}

TEST(FormCreateTest, CreateSceneFormLoadsTheBuiltInPicturesAndPointsDlgVornAtTheForm) {
  MemorySettings settings;
  const FixedDesktop desktop(1024, 768);
  auto form = CreateSceneForm(desktop, nullptr, settings);
  EXPECT_EQ(form->Game.Dlg_Vorn, form.get());
  EXPECT_EQ(form->Image1.width(), 384);
  EXPECT_EQ(form->Image1.height(), 1344);
  EXPECT_EQ(form->Image3.width(), 230);
  EXPECT_EQ(form->Image3.height(), 2295);
  EXPECT_EQ(form->Image4.width(), 800);
  EXPECT_EQ(form->Image4.height(), 600);
  EXPECT_EQ(form->Image5.width(), 480);
  EXPECT_EQ(form->Image5.height(), 240);
  EXPECT_EQ(form->Engine, nullptr) << "no engine before StartScene";
  form->StartScene({0, 0, 1024, 768});
  EXPECT_EQ(form->Game.WaveList, &form->DXWaveList1);
  auto other = CreateSceneForm(desktop, nullptr, settings);
  EXPECT_EQ(other->Game.Dlg_Vorn, other.get()) << "every form is a scene of its own";
  EXPECT_EQ(other->Game.WaveList, nullptr) << "not started";
  EXPECT_EQ(form->Game.Dlg_Vorn, form.get());
}

TEST(FormCreateTest, APreviewFormDecodesTheMainSheetOnlyAndOpensNothing) {
  const FixedDesktop desktop(1024, 768);
  auto form = CreatePreviewForm(desktop);
  EXPECT_EQ(form->Image1.width(), 384);
  EXPECT_EQ(form->Image1.height(), 1344);
  EXPECT_TRUE(form->Image3.empty());
  EXPECT_TRUE(form->Image4.empty());
  EXPECT_TRUE(form->Image5.empty());
  EXPECT_EQ(form->DXSound1, nullptr) << "no sound device at all";
  EXPECT_FALSE(form->SoundRunning());
  EXPECT_EQ(form->Engine, nullptr);
}

TEST(FormCreateTest, BuiltInPicturesDecodeOneByOne) {
  struct Case {
    AssetId id;
    int width, height;
  };
  for (const Case c : {Case{AssetId::kMainSheet, 384, 1344}, Case{AssetId::kBirthStrip, 230, 2295},
                       Case{AssetId::kBackground, 800, 600}, Case{AssetId::kTitle, 480, 240}}) {
    const gfx::Bitmap picture = DecodeBuiltInPicture(c.id);
    EXPECT_EQ(picture.width(), c.width) << static_cast<int>(c.id);
    EXPECT_EQ(picture.height(), c.height) << static_cast<int>(c.id);
  }
  EXPECT_THROW(DecodeBuiltInPicture(AssetId::kSound3), std::runtime_error) << "no picture";

  // The pictures alone, without the sounds: a form's pictures are its own business.
  TDlg_Vorn form;
  LoadBuiltInPictures(form);
  EXPECT_EQ(form.Image4, DecodeBuiltInPicture(AssetId::kBackground));
  EXPECT_EQ(form.Image1, DecodeBuiltInPicture(AssetId::kMainSheet));
}

TEST(FormCreateTest, AGameBeginsWithTheBuiltInPictures) {
  // The title zooms for 62 steps and releases one asteroid and a birth in the 62nd; the
  // birth, appended, takes its first step in that same frame and hands over the ship in
  // its ninth, eight frames later.
  MemorySettings settings;
  const FixedDesktop desktop(800, 600);
  auto form = CreateSceneForm(desktop, nullptr, settings);
  ScopedRandom random(form->Game.Random, SequenceClock(1));
  form->StartScene({0, 0, 800, 600});
  MemoryTarget target(800, 600);
  int first_ship_frame = 0;
  for (int frame = 1; frame <= 200 && first_ship_frame == 0; ++frame) {
    form->DrawFrame(target);
    if (form->Engine->Ship != nullptr) first_ship_frame = frame;
  }
  EXPECT_EQ(first_ship_frame, 62 + 8);
  EXPECT_TRUE(form->Game.WaveStarted);
  EXPECT_TRUE(form->Game.ShipInPlay);
  EXPECT_FALSE(form->Game.MessageShowing);
}

}  // namespace
}  // namespace vorn::scene
