// The game flow of the engine: a ship birth when one is due, the next wave when the field
// is clear, and the start of a new game.
#include "scene/game_flow.h"

#include <memory>
#include <utility>

#include "actors/actor_list.h"
#include "actors/birth.h"
#include "actors/game_message.h"
#include "actors/rocket.h"
#include "actors/system_panel.h"
#include "actors/title.h"
#include "actors/tor.h"
#include "scene/animate.h"
#include "scene/game_state.h"
#include "scene/random.h"

namespace vorn::scene {

namespace {

// Cards of the game flow (TGameMessage::Kind).
constexpr std::int32_t kCardGoodLuck = 2;
constexpr std::int32_t kCardTheEnd = 3;

// Where every birth of the game flow and of the title stands.
constexpr std::int32_t kBirthX = 192;
constexpr std::int32_t kBirthY = 192;

std::unique_ptr<actors::TGameMessage> MakeCard(GameState& game, std::int32_t x, std::int32_t y,
                                               const gfx::Bitmap* main_sheet, std::int32_t kind) {
  auto card = actors::MakeActor<actors::TGameMessage>(&game);
  card->Setup(0, x, y, 0.0, 0.0, main_sheet, nullptr);
  card->Kind = kind;
  return card;
}

}  // namespace

std::unique_ptr<actors::TTitle> MakeTitle(TAnimate& engine, const gfx::Bitmap* main_sheet,
                                          const gfx::Bitmap* title_picture,
                                          const gfx::Bitmap* birth_strip) {
  auto title = actors::MakeActor<actors::TTitle>(&engine.Game);
  title->PrepareBuffer();
  title->Setup(0, 150, 200, 0.0, 0.0, title_picture, birth_strip);
  title->Attach(&engine, main_sheet);
  return title;
}

std::unique_ptr<actors::TSystemPanel> MakePanel(TAnimate& engine) {
  // Drawn into locals first: the order of the draws must not hang on the order in which
  // the compiler evaluates arguments.
  RandomGenerator& random = engine.Game.Random;
  const std::int32_t dx = random.Rnd(800);
  const std::int32_t dy = random.Rnd(600);
  auto panel = actors::MakeActor<actors::TSystemPanel>(&engine.Game);
  panel->Setup(10, 200, 400, -dx / 100.0, dy / 100.0, nullptr, nullptr);
  panel->SetEngine(&engine);
  return panel;
}

void TAnimate::CheckShip(const gfx::Bitmap* birth_strip, const gfx::Bitmap* main_sheet) {
  if (!Game.MessageShowing && !Game.ShipInPlay && Ship == nullptr && Lives > 0) {
    Game.ShipInPlay = true;
    auto birth = actors::MakeActor<actors::TBIRTH>(&Game);
    birth->Setup(0, kBirthX, kBirthY, 0.0, 0.0, birth_strip, main_sheet);
    birth->SetEngine(this);
    birth->PrepareBuffer();
    Add(std::move(birth));
  } else if (Lives == 0) {
    // The frame driver restarts the game in this same frame, so this card is stepped once
    // by the restart into a back buffer the composition covers again: it is never seen.
    Add(MakeCard(Game, 0, 0, main_sheet, kCardTheEnd));
  }
}

void TAnimate::NextWave(const gfx::Bitmap* main_sheet) {
  if (!(Game.FieldClear && Wave < LastWave && Game.WaveStarted && Lives > 0)) return;

  ++Wave;
  for (std::int32_t i = 0; i < Wave; ++i) {
    const std::int32_t y = Game.Random.Rnd(260);
    const std::int32_t dx = Game.Random.Rnd(800);
    const std::int32_t dy = Game.Random.Rnd(700);
    const std::int32_t x = Game.Random.Rnd(400);
    auto rock = actors::MakeActor<actors::TTor>(&Game);
    rock->Setup(10, x, y, -dx / 100.0, dy / 100.0, main_sheet, nullptr);
    rock->PrepareBuffer();
    Add(std::move(rock));
  }

  // The ship is taken away without a life lost, a card or debris; its destructor clears
  // Ship, and Ship is cleared here as well in case it was not in the list.
  if (Ship != nullptr) {
    const std::int32_t index = Actors.IndexOf(Ship);
    if (index >= 0) Actors.Extract(index).reset();
    Ship = nullptr;
  }

  Game.ShipInPlay = false;
  Game.MessageShowing = true;
  Add(MakeCard(Game, 100, 100, main_sheet, kCardGoodLuck));
  Game.Random.Randomize();
  Game.WaveStarted = true;
}

void TAnimate::Restart(const gfx::Bitmap* main_sheet, const gfx::Bitmap* title_picture,
                       const gfx::Bitmap* birth_strip) {
  // Front first: the first actor takes one step, then whatever is first is freed. An actor
  // that ended in that step has already gone, and the one that took its place goes without
  // a step; whatever the steps append is emptied out in its turn. These steps draw between
  // two frames: the restorer puts their places back at the next frame's start, so they
  // reach no target (scene/frame_restorer.h, invariant 1).
  while (!Actors.Empty()) {
    Actors[0].Step(BackCanvas, Actors, 0);
    if (!Actors.Empty()) Actors.Extract(0).reset();
  }

  Game.ShipHealth = 0;
  Game.Score = 0;
  Game.MessageShowing = false;
  Game.WaveStarted = false;
  Wave = 1;
  LastWave = 6;
  Lives = 5;
  Ship = nullptr;

  Add(MakeTitle(*this, main_sheet, title_picture, birth_strip));
  Game.Random.Randomize();
  Add(MakePanel(*this));
}

}  // namespace vorn::scene
