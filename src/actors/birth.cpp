#include "actors/birth.h"

#include "actors/actor_list.h"
#include "scene/animate.h"

namespace vorn::actors {

// STUB: placeholders so the header can be built against; the real birth follows.

void TBIRTH::Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
                   const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) {
  TTor::Setup(frame, x, y, dx, dy, sheet, aux_sheet);  // STUB
}

void TBIRTH::Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {}  // STUB

}  // namespace vorn::actors
