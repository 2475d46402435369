#include "actors/birth.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "actors/actor_list.h"
#include "actors/kinds.h"
#include "actors/rocket.h"
#include "scene/animate.h"
#include "scene/game_state.h"

namespace vorn::actors {

void TBIRTH::Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
                   const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) {
  TTor::Setup(frame, x, y, dx, dy, sheet, aux_sheet);
  UseNumbers(NumbersOf<ActorClass::TBIRTH>());
  DX = 0;
  DY = 0;
  // Once per birth: a strike that restarts the animation does not play it again.
  PlayWave(2);
}

void TBIRTH::Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {
  if (!Buffer) throw std::logic_error("birth stepped without its work bitmap");
  // The work bitmap keeps the size PrepareBuffer gave it.
  DrawThroughBuffer(Canvas, scene::sheet::kBirthCells.Cell(Frame), Buffer->width(),
                    Buffer->height(), X, Y);

  if (Frame < kLastFrame) {
    ++Frame;
    return;
  }

  // The hand-over, in the step that drew the ninth frame.
  if (Animate == nullptr) throw std::logic_error("birth without an engine to receive the ship");
  auto ship = MakeActor<TRocket>(World);
  // The ship appears centred in the ring.
  constexpr scene::sheet::CellGrid kShip = NumbersOf<ActorClass::TRocket>().cells;
  ship->Setup(0, X + Width / 2 - kShip.width / 2, Y + Height / 2 - kShip.height / 2, 0, 0, AuxSheet,
              nullptr);
  ship->PrepareBuffer();
  ship->SetEngine(Animate);
  ship->ShieldTime = 100;
  Animate->AddShip(std::move(ship));
  world().ShipInPlay = true;
  // The ship went to the end of the list, behind this birth: removing this position does
  // not disturb it.
  RemoveSelf(Actors, Index).reset();
}

}  // namespace vorn::actors
