#include "actors/title.h"

#include "actors/actor_list.h"
#include "scene/animate.h"
#include "scene/game_state.h"

namespace vorn::actors {

// STUB: placeholders so the header can be built against; the real title follows.

TTitle::~TTitle() {
  scene::Game.MessageShowing = false;
}

void TTitle::Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
                   const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) {
  TTor::Setup(frame, x, y, dx, dy, sheet, aux_sheet);  // STUB
}

void TTitle::Attach(scene::TAnimate* engine, const gfx::Bitmap* main_sheet) {  // STUB
  Animate = engine;
  MainSheet = main_sheet;
}

void TTitle::Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {}  // STUB

void TTitle::Release(TActorList& Actors, std::int32_t Index) {}  // STUB

}  // namespace vorn::actors
