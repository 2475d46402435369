#include "actors/system_panel.h"

#include "actors/actor_list.h"
#include "scene/animate.h"
#include "scene/game_state.h"
#include "scene/scene_host.h"

namespace vorn::actors {

// STUB: placeholders so the header can be built against; the real panel follows.

void TSystemPanel::Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {}  // STUB

std::int32_t TSystemPanel::HalfScreen() {
  return 400;
}  // STUB

}  // namespace vorn::actors
