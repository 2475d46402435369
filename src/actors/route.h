#pragma once

#include <cstdint>

#include "actors/tor.h"

namespace vorn::actors {

// A laser shot: a red streak that flies straight, strikes every actor it meets in one step
// (then it is spent: Active false, invisible, harmless) and removes itself when its next
// position leaves the field. It has no work bitmap and no picture; the ship sets it up with
// the base Setup.
class TRoute : public TTor {
 public:
  ActorClass Class() const override { return ActorClass::TRoute; }
  void Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) override;
};

}  // namespace vorn::actors
