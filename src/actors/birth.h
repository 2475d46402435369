#pragma once

#include <cstdint>

#include "actors/tor.h"

namespace vorn::scene {
class TAnimate;
}

namespace vorn::actors {

// The birth of a ship: nine 230 x 255 frames of the birth strip (Sheet), drawn standing
// still with black left out; in the step that draws the ninth it makes the ship centred on
// itself, with the main sheet (AuxSheet) as the ship's Sheet and a shield of 100 steps,
// hands it to the engine's AddShip and removes itself.
//
// Creators: construct, Setup(0, 192, 192, 0, 0, birth strip, main sheet), SetEngine,
// PrepareBuffer (230 x 255, kept for good), append. Hit is the base one: a strike plays
// sound 3 and starts the nine frames again, once.
class TBIRTH : public TTor {
 public:
  ActorClass Class() const override { return ActorClass::TBIRTH; }

  // The base Setup, then a single 230 x 255 column from the top of the strip, no velocity,
  // and sound 2.
  void Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
             const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) override;

  // Stores the engine that receives the ship. Not owned.
  void SetEngine(scene::TAnimate* engine) { Animate = engine; }

  void Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) override;

  // the ninth frame, the one of the hand-over
  static constexpr std::int32_t kLastFrame = scene::sheet::kBirthCells.count - 1;

  scene::TAnimate* Animate = nullptr;  // the engine; not owned
};

}  // namespace vorn::actors
