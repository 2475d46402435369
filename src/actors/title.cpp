#include "actors/title.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "actors/actor_list.h"
#include "actors/birth.h"
#include "actors/kinds.h"
#include "scene/animate.h"
#include "scene/game_state.h"
#include "scene/playfield.h"
#include "scene/random.h"

namespace vorn::actors {

TTitle::~TTitle() {
  // However the title ends (its release or a restart), a birth may follow.
  if (World != nullptr) World->MessageShowing = false;
}

void TTitle::Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
                   const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) {
  TTor::Setup(frame, x, y, dx, dy, sheet, aux_sheet);
  UseNumbers(NumbersOf<ActorClass::TTitle>());
  DX = 0;
  DY = 0;
  world().MessageShowing = true;
}

void TTitle::Attach(scene::TAnimate* engine, const gfx::Bitmap* main_sheet) {
  Animate = engine;
  if (World == nullptr && engine != nullptr) World = &engine->Game;  // the engine's scene
  scene::GameState& Game = world();
  MainSheet = main_sheet;
  ZoomStep = +1;
  Game.MessageShowing = true;
  // The title brings its own birth; the game flow must not start one meanwhile.
  Game.ShipInPlay = true;
}

void TTitle::Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {
  std::int32_t n = Frame;
  // The whole picture at 8n x 4n, centred on the playfield's centre (400, 300).
  constexpr std::int32_t kCentreX = scene::kFieldWidth / 2;
  constexpr std::int32_t kCentreY = scene::kFieldHeight / 2;
  DrawThroughBuffer(Canvas, scene::sheet::kTitlePicture, 8 * n, 4 * n, kCentreX - 4 * n,
                    kCentreY - 2 * n);

  if (n >= 55) {
    ZoomStep = -8;
    n = n - 8;
  } else {
    n = n + ZoomStep;
    // Only on the way up: the shrinking counts 47, 39, ... 7 never meet 3.
    if (n == 3) PlayWave(1);
  }
  Frame = n;

  if (n >= 0) return;
  Release(Actors, Index);
}

void TTitle::Release(TActorList& Actors, std::int32_t Index) {
  if (Animate == nullptr) throw std::logic_error("title without an engine to start the game in");
  scene::GameState& Game = world();
  Game.Random.Randomize();
  for (std::int32_t i = 0; i < Animate->Wave; ++i) {
    const std::int32_t y = Game.Random.Rnd(260);
    const std::int32_t dx = Game.Random.Rnd(800);
    const std::int32_t dy = Game.Random.Rnd(700);
    const std::int32_t x = Game.Random.Rnd(400);
    auto rock = MakeActor<TTor>(World);
    rock->Setup(10, x, y, -dx / 100.0, dy / 100.0, MainSheet, nullptr);
    rock->PrepareBuffer();
    Animate->Add(std::move(rock));
  }

  auto birth = MakeActor<TBIRTH>(World);
  birth->Setup(0, 192, 192, 0, 0, AuxSheet, MainSheet);
  birth->SetEngine(Animate);
  birth->PrepareBuffer();
  Animate->Add(std::move(birth));

  Game.WaveStarted = true;
  RemoveSelf(Actors, Index).reset();  // the destructor lowers MessageShowing
}

}  // namespace vorn::actors
