/*
 * Moves, animates and ends the pieces left by broken rocks and ships. A rock piece bounces and
 * turns until Hit starts its explosion; from then on Step only advances the explosion, and the
 * step that finishes it adds the points and takes the piece out of the list. Ship debris has no
 * explosion and ends with its last frame. A Step may destroy its own object before it returns.
 */
#include "actors/fragments.h"

#include <memory>
#include <utility>

#include "actors/actor_list.h"
#include "actors/kinds.h"
#include "scene/game_state.h"

namespace vorn::actors {

// ---- TOscoloc1, the fragment ----

void TOscoloc1::Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
                      const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) {
  TTor::Setup(frame, x, y, dx, dy, sheet, aux_sheet);
  // Must follow the base Setup, which leaves the large asteroid's numbers in place.
  UseNumbers(NumbersOf<ActorClass::TOscoloc1>());
}

void TOscoloc1::Hit(std::int32_t Index, TActorList& Actors) {
  StartExplosion(NumbersOf<ActorClass::TOscoloc1>().hit_sound);
}

void TOscoloc1::Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {
  if (!Exploding) {
    KeepMinimumSpeed();
    Bounce(Width, Height);
    Move();
    DrawThroughBuffer(Canvas, CellRect(Frame), Width, Height, X, Y);
    // With twelve cells, frame 11 is followed by 0; a frame beyond the last also returns to 0.
    Frame = Frame >= NumbersOf<ActorClass::TOscoloc1>().cells.count - 1 ? 0 : Frame + 1;
    return;
  }

  if (!StepExplosion(Canvas, NumbersOf<ActorClass::TOscoloc1>().cells.width)) return;

  // The fragment's end: four splinters from its own position.
  scene::GameState& Game = world();
  Game.Random.Randomize();
  AddPoints();
  // Out of the list but kept alive in self, because the loop below still reads X, Y, Sheet,
  // AuxSheet and World from this object.
  std::unique_ptr<TTor> self = RemoveSelf(Actors, Index);
  struct Piece {
    std::int32_t frame, sign_x, sign_y;
  };
  static constexpr Piece kPieces[] = {{0, -1, -1}, {20, +1, +1}, {10, +1, -1}, {15, +1, -1}};
  for (const Piece& piece : kPieces) {
    // Drawn in separate statements so that x takes the first number; as arguments of one call
    // their order would be unspecified. A draw of 250 with sign -1 becomes a speed of -2.5.
    const std::int32_t speed_x = Game.Random.Rnd(600);
    const std::int32_t speed_y = Game.Random.Rnd(600);
    auto splinter = MakeActor<TOscoloc2>(World);
    splinter->Setup(piece.frame, X, Y, (piece.sign_x * speed_x) / 100.0,
                    (piece.sign_y * speed_y) / 100.0, Sheet, AuxSheet);
    splinter->PrepareBuffer();
    Actors.Add(std::move(splinter));
  }
  self.reset();  // the fragment is gone; nothing below may touch a member
}

// ---- TOscoloc2, the splinter ----

void TOscoloc2::Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
                      const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) {
  TTor::Setup(frame, x, y, dx, dy, sheet, aux_sheet);
  UseNumbers(NumbersOf<ActorClass::TOscoloc2>());
}

void TOscoloc2::Hit(std::int32_t Index, TActorList& Actors) {
  StartExplosion(NumbersOf<ActorClass::TOscoloc2>().hit_sound);
}

void TOscoloc2::Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {
  if (!Exploding) {
    KeepMinimumSpeed();
    Bounce(Width, Height);
    Move();
    DrawThroughBuffer(Canvas, CellRect(Frame), Width, Height, X, Y);
    Frame = Frame >= NumbersOf<ActorClass::TOscoloc2>().cells.count - 1 ? 0 : Frame + 1;
    return;
  }

  if (!StepExplosion(Canvas, NumbersOf<ActorClass::TOscoloc2>().cells.width)) return;

  world().Random.Randomize();
  AddPoints();
  RemoveSelf(Actors, Index).reset();  // the splinter is gone; nothing below may touch it
}

// ---- TOscRocket, a piece of ship debris ----

void TOscRocket::Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
                       const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) {
  TTor::Setup(frame, x, y, dx, dy, sheet, aux_sheet);
  Frame = 0;  // every piece plays its row from the start
  UseNumbers(NumbersOf<ActorClass::TOscRocket>());
}

void TOscRocket::Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {
  KeepMinimumSpeed();
  Bounce(Width, Height);
  Move();
  DrawThroughBuffer(Canvas, CellRect(Frame), Width, Height, X, Y);
  // Tested after drawing, so the last column is still shown before the piece goes.
  if (Frame < SheetColumns - 1) {
    ++Frame;
    return;
  }
  RemoveSelf(Actors, Index).reset();  // the piece is gone; nothing below may touch it
}

}  // namespace vorn::actors
