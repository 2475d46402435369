#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "actors/tor.h"

namespace vorn::scene {
class TAnimate;
}

namespace vorn::actors {

// The status panel: life icons, energy and health bars, the "LEVEL#" label with the wave
// number, the score and the "speed" label with the gear, drawn straight onto the back
// buffer from the current ship's sheet, opaque. Draws nothing while the engine has no ship.
// Never moves, is never hit, never removes itself.
//
// Creators: construct, Setup (the arguments play no part; no work bitmap), SetEngine,
// append.
class TSystemPanel : public TTor {
 public:
  ActorClass Class() const override { return ActorClass::TSystemPanel; }

  // Stores the engine that gives Ship, Lives and Wave. Not owned.
  void SetEngine(scene::TAnimate* engine) { Animate = engine; }

  void Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) override;

  // Half the width of the primary display as the scene was last told it, at most
  // kWidestLayout, rounded toward zero: the label, the wave and the score are placed
  // relative to it.
  std::int32_t HalfScreen() const;
  // The widest display whose middle the panel follows; wider ones get this one's layout.
  static constexpr std::int32_t kWidestLayout = 1024;

  scene::TAnimate* Animate = nullptr;  // the engine; not owned

 private:
  // CopyRect of `from` of `sheet` onto `to`, the same pixels. A cell shown at another size
  // than its own is scaled once and kept by the engine: the panel shows the same few cells
  // in every frame.
  void DrawCell(gfx::Canvas& Canvas, const gfx::Rect& to, const gfx::Bitmap& sheet,
                const gfx::Rect& from);
};

}  // namespace vorn::actors
