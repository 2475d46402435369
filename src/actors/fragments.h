#pragma once

#include <cstdint>

#include "actors/tor.h"

namespace vorn::actors {

// A fragment: one of the three pieces of a large asteroid. 32 x 32, twelve turning frames,
// 8 points; its explosion ends in four splinters.
class TOscoloc1 : public TTor {
 public:
  ActorClass Class() const override { return ActorClass::TOscoloc1; }
  void Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
             const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) override;
  void Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) override;
  void Hit(std::int32_t Index, TActorList& Actors) override;
};

// A splinter: one of the four pieces of a fragment. 16 x 16, 24 turning frames, 16 points;
// its explosion leaves nothing.
class TOscoloc2 : public TTor {
 public:
  ActorClass Class() const override { return ActorClass::TOscoloc2; }
  void Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
             const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) override;
  void Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) override;
  void Hit(std::int32_t Index, TActorList& Actors) override;
};

// A piece of ship debris: plays its row of SheetColumns frames once, bouncing like a
// fragment, and removes itself after drawing the last one. Never explodes; keeps the base
// Hit, so a strike only restarts its frames (once).
class TOscRocket : public TTor {
 public:
  ActorClass Class() const override { return ActorClass::TOscRocket; }
  void Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
             const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) override;
  void Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) override;
};

}  // namespace vorn::actors
