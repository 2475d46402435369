#include "actors/route.h"

#include "actors/actor_list.h"
#include "scene/playfield.h"

namespace vorn::actors {

namespace {

// Shots never strike shots, the ship or the panel (an exact-kind test).
bool Struckable(const TTor& actor) {
  const ActorClass kind = actor.Class();
  return kind != ActorClass::TRoute && kind != ActorClass::TRocket &&
         kind != ActorClass::TSystemPanel;
}

}  // namespace

void TRoute::Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {
  Y = Trunc(Y + DY);
  X = Trunc(X + DX);

  // The streak reaches from here to where the shot will be one frame later.
  Canvas.pen.color = gfx::kRed;
  Canvas.pen.width = 3;
  Canvas.MoveTo(X, Y);
  if (Active) Canvas.LineTo(Trunc(X + DX), Trunc(Y + DY));

  // The margin is on the right and bottom edges only.
  if (Y + DY < 0 || X + DX < 0 || X + DX + 16 > scene::kFieldWidth ||
      Y + DY + 16 > scene::kFieldHeight) {
    RemoveSelf(Actors, Index).reset();  // the shot is gone; nothing below may touch it
    return;
  }

  if (!Active) return;

  // Three points, tried in this order: the next position, the present one, and half-way,
  // so that a fast shot cannot jump over a small rock.
  const gfx::Point points[] = {
      {Trunc(X + DX), Trunc(Y + DY)},
      {X, Y},
      {Trunc(X + DX / 2), Trunc(Y + DY / 2)},
  };
  for (std::int32_t i = 0; i < Actors.Count(); ++i) {
    TTor& candidate = Actors[i];
    if (!Struckable(candidate)) continue;
    gfx::Rect bounds;
    candidate.GetBounds(bounds);
    bool struck = false;
    for (const gfx::Point& p : points) {
      if (PointInBounds(p.x, p.y, bounds)) {
        struck = true;
        break;
      }
    }
    if (struck) {
      candidate.Hit(i, Actors);
      Active = false;
    }
  }
}

}  // namespace vorn::actors
