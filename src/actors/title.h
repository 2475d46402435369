#pragma once

#include <cstdint>

#include "actors/tor.h"

namespace vorn::scene {
class TAnimate;
}

namespace vorn::actors {

// The title card that opens every game: the title picture (Sheet) grows about the
// playfield's centre from nothing to 440 x 220 (Frame is the zoom counter n, the picture
// 8n x 4n) and shrinks away in steps of 8; in the step that draws n = 7 it releases the
// engine's Wave asteroids and a birth, raises WaveStarted and removes itself.
//
// Creators: construct, PrepareBuffer (still 0 x 0), Setup(0, 150, 200, 0, 0, title picture,
// birth strip), Attach(engine, main sheet), append. MessageShowing is raised from Setup and
// Attach until the title is destroyed, however that happens.
class TTitle : public TTor {
 public:
  ~TTitle() override;

  ActorClass Class() const override { return ActorClass::TTitle; }

  // The base Setup, then 472 x 227, one column from the top, no velocity, and
  // MessageShowing := true.
  void Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
             const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) override;

  // Animate := engine, MainSheet := main_sheet (for the asteroids and the birth),
  // ZoomStep := +1, and raises MessageShowing and ShipInPlay: the title brings its own
  // birth, so the game flow starts none. Neither argument is owned.
  void Attach(scene::TAnimate* engine, const gfx::Bitmap* main_sheet);

  void Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) override;

  // Fields the title adds, in their declared order.
  scene::TAnimate* Animate = nullptr;      // engine: Wave, and where the release goes
  const gfx::Bitmap* MainSheet = nullptr;  // sheet of the asteroids and the birth's ship
  std::int32_t ZoomStep = 0;               // +1 while growing, -8 after the peak

 private:
  void Release(TActorList& Actors, std::int32_t Index);
};

}  // namespace vorn::actors
