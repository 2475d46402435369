#pragma once

#include <cstdint>

#include "actors/tor.h"

namespace vorn::actors {

// A message card, shown opaque in the middle of the playfield for 17 steps:
// Kind 1 "Problems?", 2 "Good Luck!", 3 "The End...". It raises MessageShowing when set up
// and lowers it when destroyed, however that happens (its own end or a restart).
class TGameMessage : public TTor {
 public:
  ~TGameMessage() override;

  ActorClass Class() const override { return ActorClass::TGameMessage; }
  void Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
             const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) override;
  void Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) override;

  std::int32_t Direction = 0;  // +1 while the counter rises, -1 once it has reached 8
  std::int32_t Kind = 0;       // which card; set by the creator right after Setup

  // Where every card lands on the back buffer, whatever position its creator passed.
  static constexpr gfx::Rect kPlace{320, 260, 480, 340};
  // The card of `kind` on the main sheet; an empty rectangle for an unknown kind.
  static gfx::Rect CardRect(std::int32_t kind);
};

}  // namespace vorn::actors
