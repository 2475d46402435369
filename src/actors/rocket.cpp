#include "actors/rocket.h"

#include "actors/actor_list.h"
#include "scene/animate.h"

namespace vorn::actors {

// STUB: the bodies below are placeholders so the header can be built against; the real
// ship follows in the next commit.

TRocket::~TRocket() {
  if (Animate != nullptr && Animate->Ship == this) Animate->Ship = nullptr;
}

void TRocket::Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
                    const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) {
  TTor::Setup(frame, x, y, dx, dy, sheet, aux_sheet);  // STUB
}

void TRocket::ApplyControls() {}  // STUB

void TRocket::Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {}  // STUB

void TRocket::Hit(std::int32_t Index, TActorList& Actors) {}

HeadingPair TRocket::HeadingVector(std::int32_t frame, double length) {
  return {};
}  // STUB

void TRocket::TestCollisions(TActorList& Actors) {}                                          // STUB
void TRocket::StepAlive(gfx::Canvas& Canvas, TActorList& Actors) {}                          // STUB
void TRocket::Fire(TActorList& Actors) {}                                                    // STUB
void TRocket::StepExploding(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {}  // STUB

}  // namespace vorn::actors
