/*
 * Holds the behaviour that actors share and runs the asteroid from drifting to splitting. Step has
 * two phases chosen by Exploding: while it is false the asteroid bounces, moves and turns; a hit
 * only raises the flag and rewinds Frame, which then counts explosion cells in the following
 * steps. After the last cell the points are added, the asteroid leaves the list and three
 * fragments take its place. Drawing needs Setup for the sheet and cell numbers and PrepareBuffer
 * for the work bitmap, while sound, score and random numbers are reached through World.
 */
#include "actors/tor.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "actors/actor_list.h"
#include "actors/fragments.h"
#include "actors/kinds.h"
#include "audio/sound_list.h"
#include "scene/game_state.h"
#include "scene/playfield.h"
#include "scene/random.h"

namespace vorn::actors {

const char* ClassName(ActorClass kind) {
  switch (kind) {
    case ActorClass::TTor:
      return "TTor";
    case ActorClass::TOscoloc1:
      return "TOscoloc1";
    case ActorClass::TOscoloc2:
      return "TOscoloc2";
    case ActorClass::TOscRocket:
      return "TOscRocket";
    case ActorClass::TRocket:
      return "TRocket";
    case ActorClass::TRoute:
      return "TRoute";
    case ActorClass::TBIRTH:
      return "TBIRTH";
    case ActorClass::TTitle:
      return "TTitle";
    case ActorClass::TGameMessage:
      return "TGameMessage";
    case ActorClass::TSystemPanel:
      return "TSystemPanel";
  }
  return "?";
}

// Debris (TOscRocket) is not counted, so the ship's collision test passes it by.
bool IsRock(const TTor& actor) {
  const ActorClass kind = actor.Class();
  return kind == ActorClass::TTor || kind == ActorClass::TOscoloc1 || kind == ActorClass::TOscoloc2;
}

// All four edges are exclusive: bounds from 0 to 64 hold x from 1 to 63, and an empty rectangle
// holds no point.
bool PointInBounds(std::int32_t x, std::int32_t y, const gfx::Rect& R) {
  return R.left < x && x < R.right && R.top < y && y < R.bottom;
}

// The limits lie one beyond the 32-bit range because the fraction is dropped afterwards:
// 2147483647.9 passes and gives 2147483647, while 2147483648.0 throws. Casting an unchecked value
// out of range would be undefined behaviour.
std::int32_t Trunc(double value) {
  // The range test is written so that NaN fails it too.
  if (!(value > -2147483649.0 && value < 2147483648.0)) {
    throw std::range_error("Trunc: value out of the 32-bit range");
  }
  return static_cast<std::int32_t>(value);  // the conversion itself truncates toward zero
}

scene::GameState& TTor::world() const {
  if (World == nullptr) throw std::logic_error("an actor outside any scene");
  return *World;
}

void TTor::PlayWave(int item) const {
  const scene::GameState& Game = world();
  if (Game.WaveList != nullptr) Game.WaveList->Play(item);
}

TTor::~TTor() = default;

void TTor::Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
                 const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) {
  Frame = frame;
  X = x;
  Y = y;
  DX = dx;
  DY = dy;
  Sheet = sheet;
  AuxSheet = aux_sheet;
  // Base numbers go in first; the Setup of the ship and of the title calls this one and then
  // overwrites them with its own.
  UseNumbers(NumbersOf<ActorClass::TTor>());
  Exploding = false;
  Active = true;
}

void TTor::UseNumbers(const KindNumbers& kind) {
  Points = kind.points;
  SheetColumns = kind.cells.columns;
  SheetTop = kind.cells.top;
  Width = kind.cells.width;
  Height = kind.cells.height;
}

void TTor::PrepareBuffer() {
  Buffer = std::make_unique<gfx::Bitmap>(Width, Height);
}

void TTor::GetBounds(gfx::Rect& R) const {
  R = {X, Y, X + Width, Y + Height};
}

// Leaves the list untouched, so a caller walking Actors by index can carry on; the split waits for
// Step.
void TTor::Hit(std::int32_t Index, TActorList& Actors) {
  StartExplosion(NumbersOf<ActorClass::TTor>().hit_sound);
}

void TTor::StartExplosion(int item) {
  // A further hit must not rewind Frame, or lasting contact would keep the explosion from ending.
  if (Exploding) return;
  Exploding = true;
  Frame = 0;
  PlayWave(item);
}

std::unique_ptr<TTor> TTor::RemoveSelf(TActorList& Actors, std::int32_t Index) {
  // Index must be current: an insertion or removal earlier in the list shifts it, and Extract
  // would then take out another actor.
  if (&Actors[Index] != this) {
    throw std::logic_error("an actor may only remove itself, at its own position");
  }
  return Actors.Extract(Index);
}

void TTor::KeepMinimumSpeed() {
  // The sign is not kept: a slow drift of -0.5 becomes +1.0, to the right.
  if (std::abs(DX) < 1.0) DX = 1.0;
  if (std::abs(DY) < 1.0) DY = 1.0;
}

// Only the velocity turns, and each test sees what the earlier ones left. With w = 64, X = 734 and
// DX = 5 the right edge would reach 803, past 800, so DX becomes -5.
void TTor::Bounce(std::int32_t w, std::int32_t h) {
  if (Y + DY < 0) DY = -DY;
  if (X + DX < 0) DX = -DX;
  if (X + DX + w > scene::kFieldWidth) DX = -DX;
  if (Y + DY + h > scene::kFieldHeight) DY = -DY;
}

void TTor::Move() {
  Y = Trunc(Y + DY);
  X = Trunc(X + DX);
}

gfx::Rect TTor::CellRect(std::int32_t frame) const {
  if (SheetColumns <= 0) throw std::logic_error("actor drawn before its Setup");
  return scene::sheet::CellGrid{SheetTop, Width, Height, SheetColumns, 0}.Cell(frame);
}

gfx::Rect TTor::ExplosionCell(std::int32_t frame) {
  return scene::sheet::kExplosionCells.Cell(frame);
}

void TTor::DrawThroughBuffer(gfx::Canvas& Canvas, const gfx::Rect& source, std::int32_t w,
                             std::int32_t h, std::int32_t x, std::int32_t y) {
  if (!Buffer) throw std::logic_error("actor drawn without its work bitmap");
  if (Sheet == nullptr) throw std::logic_error("actor drawn without a sheet");
  Buffer->Resize(w, h);
  const bool inside = source.left >= 0 && source.top >= 0 && source.right <= Sheet->width() &&
                      source.bottom <= Sheet->height();
  if (inside && w == source.Width() && h == source.Height()) {
    // Unscaled, the cell drawn straight from the sheet gives the same pixels, without
    // copying it into the work bitmap first.
    Canvas.DrawTransparent(x, y, *Sheet, source);
    return;
  }
  gfx::Canvas(*Buffer).CopyRect({0, 0, w, h}, *Sheet, source);
  Canvas.DrawTransparent(x, y, *Buffer);
}

// Half of grow is taken off the corner to keep the picture centred: a width of 64 with grow 64
// draws 128 pixels from X - 32. True comes back in the step that draws the last cell, and Frame
// stays there.
bool TTor::StepExplosion(gfx::Canvas& Canvas, std::int32_t grow) {
  DrawThroughBuffer(Canvas, ExplosionCell(Frame), Width + grow, Height + grow, X - grow / 2,
                    Y - grow / 2);
  if (Frame < scene::sheet::kExplosionCells.count - 1) {
    ++Frame;
    return false;
  }
  return true;
}

void TTor::AddPoints() const {
  // No ship has been set up yet, so nobody can have earned anything: the rule would divide
  // by zero. The game never gets here that way; a test or a stray hit may.
  scene::GameState& Game = world();
  if (Game.ShipHealthMax == 0) return;
  // The cast comes before the division, since whole-number division would give 0 below full
  // health. Health 50 of 100 with 25 points adds 12.
  Game.Score += Trunc(static_cast<double>(Game.ShipHealth) / Game.ShipHealthMax * Points);
}

void TTor::Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {
  scene::GameState& Game = world();
  if (!Exploding) {
    KeepMinimumSpeed();
    Bounce(scene::sheet::kAsteroidCells.width, scene::sheet::kAsteroidCells.height);
    // A frozen asteroid keeps its place but still turns through its frames.
    if (!Frozen) Move();
    DrawThroughBuffer(Canvas, CellRect(Frame), Width, Height, X, Y);
    if (Frame >= Game.LastFrame) {
      Frame = 0;
    } else {
      ++Frame;
    }
    return;
  }

  if (!StepExplosion(Canvas, scene::sheet::kAsteroidCells.width)) return;

  // The split. The asteroid leaves the list first and lives on only until its three
  // fragments, cut from its own frame, are in the list.
  Game.Random.Randomize();
  AddPoints();
  // Holding the pointer keeps X, Y, Width, Height and the sheets readable in the loop below.
  std::unique_ptr<TTor> self = RemoveSelf(Actors, Index);
  struct Piece {
    std::int32_t frame;
    std::int32_t sign_x, sign_y;
    std::int32_t sheet_top;  // one fragment shape per piece; the first is the fragment's own
  };
  static constexpr Piece kPieces[] = {{0, -1, -1, scene::sheet::kFragment1Cells.top},
                                      {10, +1, -1, scene::sheet::kFragment2Cells.top},
                                      {5, -1, +1, scene::sheet::kFragment3Cells.top}};
  for (const Piece& piece : kPieces) {
    const std::int32_t offset_y = Game.Random.Rnd(Height);
    const std::int32_t speed_x = Game.Random.Rnd(400);
    const std::int32_t speed_y = Game.Random.Rnd(400);
    const std::int32_t offset_x = Game.Random.Rnd(Width);
    auto fragment = MakeActor<TOscoloc1>(World);
    // Speeds are hundredths of a pixel per step: a draw of 250 with sign -1 gives -2.5.
    fragment->Setup(piece.frame, X + offset_x, Y + offset_y, (piece.sign_x * speed_x) / 100.0,
                    (piece.sign_y * speed_y) / 100.0, Sheet, AuxSheet);
    fragment->PrepareBuffer();
    // Has to follow Setup, which fills SheetTop from the kind's numbers.
    fragment->SheetTop = piece.sheet_top;
    Actors.Add(std::move(fragment));
  }
  self.reset();  // the asteroid is gone; nothing below may touch a member
}

}  // namespace vorn::actors
