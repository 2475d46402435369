#include "scene/scene_host.h"

#include <stdexcept>
#include <utility>

#include "actors/actor_list.h"
#include "audio/sound_device.h"
#include "audio/sound_output.h"
#include "scene/animate.h"
#include "scene/autopilot.h"
#include "scene/game_flow.h"
#include "scene/game_state.h"
#include "scene/playfield.h"
#include "scene/target.h"

namespace vorn::scene {

namespace {

// The volumes StartScene sets, in hundredths of a decibel: the two speed sounds would
// drown everything else, being played on nearly every frame in which the ship is aimed.
constexpr int kSawUpItem = 7;
constexpr int kSawUpVolume = -2000;
constexpr int kSawDownItem = 6;
constexpr int kSawDownVolume = -1200;

}  // namespace

TDlg_Vorn::TDlg_Vorn(const Desktop* desktop, audio::SoundOutput* output)
    : desktop_(desktop != nullptr ? desktop : &playfield_desktop_) {
  if (output != nullptr) DXSound1 = std::make_unique<audio::SoundDevice>(*output);
  Game.Dlg_Vorn = this;
}

TDlg_Vorn::~TDlg_Vorn() {
  // The actors go first, while the engine around them is whole: a ship's destructor still
  // clears the engine's Ship, a card's still lowers MessageShowing.
  if (Engine) Engine->Actors.Clear();
  Game.WaveList = nullptr;
  // DXSound1 is declared after the list, so it stops and detaches before the list goes.
}

void TDlg_Vorn::SetDesktop(const Desktop* desktop) {
  desktop_ = desktop != nullptr ? desktop : &playfield_desktop_;
}

bool TDlg_Vorn::SoundRunning() const {
  return DXSound1 && DXSound1->running();
}

void TDlg_Vorn::FormCreate(SettingsReader& settings) {
  const bool sound = settings.ReadBool("Screen Saver", "SB", false);
  if (!DXSound1) return;  // no device to start or stop: silent either way
  if (sound) {
    // A device that fails to start is stopped again inside Start; the scene goes on silent.
    DXSound1->Start(DXWaveList1);
  } else {
    DXSound1->Stop();
  }
}

void TDlg_Vorn::StartScene(const gfx::Rect& area) {
  if (Engine) throw std::logic_error("TDlg_Vorn::StartScene: the scene has already started");

  Reshape(desktop().PrimaryArea(), area.right - area.left, area.bottom - area.top);
  Game.WaveList = &DXWaveList1;

  Engine = std::make_unique<TAnimate>(&Image4, Game);
  auto title = MakeTitle(*Engine, &Image1, &Image5, &Image3);
  Game.Random.Randomize();
  Engine->Add(std::move(title));
  Engine->Add(MakePanel(*Engine));

  DXWaveList1.SetVolume(kSawUpItem, kSawUpVolume);
  DXWaveList1.SetVolume(kSawDownItem, kSawDownVolume);
}

void TDlg_Vorn::Reshape(const gfx::Rect& primary_area, std::int32_t view_width,
                        std::int32_t view_height) {
  ViewWidth = view_width;
  ViewHeight = view_height;
  Game.ScreenWidth = primary_area.Width();
  Game.ScreenHeight = primary_area.Height();
  // Centred on the primary display. Where the target is that display alone, its area starts
  // at (0, 0) and this is screen width div 2 - 400, screen height div 2 - 300; a target that
  // spans several monitors puts the playfield in the middle of the primary one.
  Game.FieldLeft = primary_area.left + primary_area.Width() / 2 - kFieldWidth / 2;
  Game.FieldTop = primary_area.top + primary_area.Height() / 2 - kFieldHeight / 2;
}

void TDlg_Vorn::AutoPilot() {
  if (Engine) scene::AutoPilot(*Engine);
}

void TDlg_Vorn::DrawFrame(TargetCanvas& target) {
  if (!Engine) throw std::logic_error("TDlg_Vorn::DrawFrame: called before StartScene");

  // The order is the game's: the autopilot acts before the ship is stepped; a game-over
  // card and the asteroids of a last wave are emptied out by the restart before the
  // composition could show them; NextWave sees FieldClear as the previous frame left it.
  AutoPilot();
  Engine->CheckShip(&Image3, &Image1);
  Engine->NextWave(&Image1);
  if (Engine->Lives == 0) Engine->Restart(&Image1, &Image5, &Image3);
  if (Engine->Wave == Engine->LastWave) Engine->Restart(&Image1, &Image5, &Image3);
  Engine->Draw(target);
}

std::unique_ptr<TDlg_Vorn> CreateSceneForm(const Desktop& desktop, audio::SoundOutput* output,
                                           SettingsReader& settings) {
  auto form = std::make_unique<TDlg_Vorn>(&desktop, output);
  LoadBuiltInAssets(*form);
  form->FormCreate(settings);
  return form;
}

}  // namespace vorn::scene
