/*
 * Shows a card while a counter climbs to 8 and falls back below 0, then removes itself. Setup
 * raises the scene's MessageShowing and the destructor lowers it, so the flag also falls when the
 * list is cleared early.
 */
#include "actors/game_message.h"

#include <stdexcept>

#include "actors/actor_list.h"
#include "scene/game_state.h"
#include "scene/sheet_layout.h"

namespace vorn::actors {

TGameMessage::~TGameMessage() {
  if (World != nullptr) World->MessageShowing = false;
}

void TGameMessage::Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
                         const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) {
  TTor::Setup(frame, x, y, dx, dy, sheet, aux_sheet);
  Direction = +1;
  world().MessageShowing = true;
}

gfx::Rect TGameMessage::CardRect(std::int32_t kind) {
  switch (kind) {
    case 1:
      return scene::sheet::kCardProblems;
    case 2:
      return scene::sheet::kCardGoodLuck;
    case 3:
      return scene::sheet::kCardTheEnd;
    default:
      return {};
  }
}

void TGameMessage::Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {
  // An unknown kind shows nothing but still runs its time, so MessageShowing falls again.
  const gfx::Rect card = CardRect(Kind);
  if (card.Width() > 0) {
    if (Sheet == nullptr) throw std::logic_error("message card without a sheet");
    Canvas.CopyRect(kPlace, *Sheet, card);
  }

  // Starting from 0, the steps see 0 to 8 and then 7 down to 0, which makes 17; the last one
  // leaves -1 and ends the card.
  if (Frame >= 8) {
    Direction = -1;
    Frame = Frame - 1;
  } else {
    Frame = Frame + Direction;
  }

  if (Frame < 0) {
    // The destructor lowers MessageShowing at this very moment.
    scene::GameState& Game = world();
    // Game had to be fetched before this, because World is gone once the card is destroyed.
    RemoveSelf(Actors, Index).reset();
    Game.MessageShowing = false;
  }
}

}  // namespace vorn::actors
