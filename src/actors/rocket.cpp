#include "actors/rocket.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

#include "actors/actor_list.h"
#include "actors/fragments.h"
#include "actors/game_message.h"
#include "actors/kinds.h"
#include "actors/route.h"
#include "scene/animate.h"
#include "scene/game_state.h"
#include "scene/playfield.h"
#include "scene/random.h"

namespace vorn::actors {

namespace {

// Health a touch costs, by the kind of rock touched.
std::int32_t Damage(ActorClass kind) {
  const KindNumbers* numbers = FindKind(kind);
  return numbers != nullptr ? numbers->ship_damage : 0;
}

}  // namespace

TRocket::~TRocket() {
  // The engine must never hold a freed ship, whoever frees it: the ship itself at the end
  // of its explosion, the next wave taking it away, or a restart.
  if (Animate != nullptr) Animate->Ship = nullptr;
}

void TRocket::Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
                    const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) {
  TTor::Setup(frame, x, y, dx, dy, sheet, aux_sheet);
  UseNumbers(NumbersOf<ActorClass::TRocket>());
  Speed = 0.0;
  Health = 100;
  HealthMax = 100;
  Energy = 1000;
  EnergyMax = 1000;
  ShotCooldown = 0;
  world().ShipHealthMax = 100;
}

HeadingPair TRocket::HeadingVector(std::int32_t frame, double length) {
  const double a = frame * std::numbers::pi / 18;
  return {Trunc(std::sin(a) * -length), Trunc(std::cos(a) * -length)};
}

void TRocket::ApplyControls() {
  scene::GameState& Game = world();
  const scene::ControlKeys& keys = Game.Controls;
  if (keys[scene::kKeyUp] && 4 * Game.Gear > Speed) {
    Speed = Speed + 1;
    PlayWave(6);
  }
  if (keys[scene::kKeyDown] && -4 * Game.Gear < Speed) {
    Speed = Speed - 1;
    PlayWave(7);
  }
  // A request already pending stays, even when the energy has run low since.
  if (Energy > 100 && keys[scene::kKeySpace]) FireRequest = kFireWanted;
  Game.Controls.reset();
}

void TRocket::Hit(std::int32_t Index, TActorList& Actors) {}

void TRocket::Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {
  if (Health != kExploding) TestCollisions(Actors);
  if (ShieldTime > 0) --ShieldTime;
  world().ShipHealth = Health > 0 ? Health : 0;
  if (Health >= 1) {
    StepAlive(Canvas, Actors);
  } else {
    StepExploding(Canvas, Actors, Index);
  }
}

void TRocket::TestCollisions(TActorList& Actors) {
  // Seven points from the heading and the position before this step's move: the centre,
  // the nose, the nose mirrored across the vertical and the horizontal line through the
  // centre, and the same three half-way out. The tail is tested only when a mirror lands
  // on it.
  const HeadingPair h = HeadingVector(Frame, 32);
  const std::int32_t cx = X + 32;
  const std::int32_t cy = Y + 32;
  const gfx::Point points[] = {
      {cx, cy},
      {cx + h.vx, cy + h.vy},
      {cx - h.vx, cy + h.vy},
      {cx + h.vx, cy - h.vy},
      {cx + h.vx / 2, cy + h.vy / 2},
      {cx - h.vx / 2, cy + h.vy / 2},
      {cx + h.vx / 2, cy - h.vy / 2},
  };
  for (std::int32_t i = 0; i < Actors.Count(); ++i) {
    TTor& rock = Actors[i];
    if (!IsRock(rock)) continue;
    gfx::Rect bounds;
    rock.GetBounds(bounds);
    bool touched = false;
    for (const gfx::Point& p : points) {
      if (PointInBounds(p.x, p.y, bounds)) {
        touched = true;
        break;
      }
    }
    if (!touched) continue;
    // A protected ship still sets the rock off; an exploding rock ignores the hit but
    // still costs health on every step of contact.
    const std::int32_t damage = Damage(rock.Class());
    rock.Hit(i, Actors);
    if (ShieldTime == 0) Health -= damage;
  }
}

void TRocket::StepAlive(gfx::Canvas& Canvas, TActorList& Actors) {
  const HeadingPair v = HeadingVector(Frame, Speed);
  DX = v.vx;
  DY = v.vy;

  // Wrap-around, each test on what the tests before it left. The resets are not
  // symmetric: out on the left the ship comes back at 800, out across the top at 664.
  if (X + DX + Width < 0) X = scene::kFieldWidth;
  if (X + DX - Width > scene::kFieldWidth) X = -Width;
  if (Y + DY - Height > scene::kFieldHeight) Y = -Height;
  if (Y + DY + Height < 0) Y = scene::kFieldHeight + Height;

  X = Trunc(X + DX);
  Y = Trunc(Y + DY);

  // The ring is drawn shrunk to the ship's size.
  constexpr scene::sheet::CellGrid kCells = NumbersOf<ActorClass::TRocket>().cells;
  DrawThroughBuffer(Canvas, CellRect(Frame), kCells.width, kCells.height, X, Y);
  if (ShieldTime > 0) {
    DrawThroughBuffer(Canvas, scene::sheet::kShieldRing, kCells.width, kCells.height, X, Y);
  }

  if (FireRequest == kFireWanted) {
    if (ShotCooldown < 2) {
      ++ShotCooldown;  // the request stays pending
    } else {
      Fire(Actors);
    }
  }

  if (Energy < 1000) Energy += 5;
}

void TRocket::Fire(TActorList& Actors) {
  PlayWave(0);
  ShotCooldown = 0;
  const std::int32_t shot_speed = Speed > 25 ? Trunc(Speed + 10) : 25;
  const HeadingPair v = HeadingVector(Frame, shot_speed);
  auto shot = MakeActor<TRoute>(World);
  shot->Setup(0, X + Width / 2, Y + Height / 2, v.vx, v.vy, nullptr, nullptr);
  Actors.Add(std::move(shot));
  FireRequest = 0;
  Energy -= 100;
}

void TRocket::StepExploding(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {
  if (Health != kExploding) {
    Frame = 0;
    Health = kExploding;
  }
  // The autopilot keeps turning Frame while the ship explodes; its +1 and the step's +1
  // may overshoot the last cell.
  constexpr std::int32_t kLastCell = scene::sheet::kExplosionCells.count - 1;
  if (Frame > kLastCell) Frame = kLastCell;

  // Enlarged to 96 x 96 from the ship's own corner, so the flash sits 16 pixels right of
  // and below the ship's centre.
  DrawThroughBuffer(Canvas, ExplosionCell(Frame), 96, 96, X, Y);
  if (Frame < kLastCell) {
    ++Frame;
    return;
  }

  // The ship leaves the game. It is out of the list at once and lives on only until its
  // card and debris are in the list.
  scene::GameState& Game = world();
  std::unique_ptr<TTor> self = RemoveSelf(Actors, Index);
  if (Animate != nullptr) Animate->Lives = Animate->Lives - 1;
  Game.ShipInPlay = false;
  Game.MessageShowing = true;

  auto card = MakeActor<TGameMessage>(World);
  card->Setup(0, X + 32, Y + 32, 0, 0, Sheet, nullptr);
  card->Kind = 1;  // "Problems?"
  Actors.Add(std::move(card));

  Game.Random.Randomize();
  struct Piece {
    std::int32_t sign_x, sign_y;
    std::int32_t reach;  // how far from the ship the piece may start, in ship sizes
    scene::sheet::CellGrid cells;
  };
  static constexpr Piece kPieces[] = {
      {-1, +1, 4, scene::sheet::kDebris1Cells}, {+1, -1, 4, scene::sheet::kDebris2Cells},
      {-1, -1, 4, scene::sheet::kDebris3Cells}, {-1, +1, 4, scene::sheet::kDebris4Cells},
      {+1, +1, 1, scene::sheet::kDebris4Cells},
  };
  for (const Piece& piece : kPieces) {
    const std::int32_t offset_y = Game.Random.Rnd(piece.reach * Height);
    const std::int32_t speed_x = Game.Random.Rnd(1000);
    const std::int32_t speed_y = Game.Random.Rnd(1000);
    const std::int32_t offset_x = Game.Random.Rnd(piece.reach * Width);
    auto debris = MakeActor<TOscRocket>(World);
    debris->Setup(0, X + piece.sign_x * offset_x, Y + piece.sign_y * offset_y, speed_x / 100.0,
                  -speed_y / 100.0, Sheet, nullptr);
    debris->PrepareBuffer();
    debris->Width = piece.cells.width;
    debris->Height = piece.cells.height;
    debris->SheetColumns = piece.cells.columns;
    debris->SheetTop = piece.cells.top;
    Actors.Add(std::move(debris));
  }

  PlayWave(8);
  self.reset();  // the destructor clears the engine's Ship; nothing below may touch a member
}

}  // namespace vorn::actors
