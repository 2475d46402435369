#pragma once

#include <cstdint>
#include <memory>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/color.h"
#include "scene/sheet_layout.h"

namespace vorn::scene {
struct GameState;
}

namespace vorn::actors {

class TActorList;
struct KindNumbers;

// The kind of an actor, for the tests that ask for an exact kind (the rock rule, the
// shot's skip list) and for the recorder's trace. Every kind answers with its own value;
// a descendant never inherits its parent's answer.
enum class ActorClass {
  TTor,
  TOscoloc1,
  TOscoloc2,
  TOscRocket,
  TRocket,
  TRoute,
  TBIRTH,
  TTitle,
  TGameMessage,
  TSystemPanel,
};

// The class name as the trace prints it, e.g. "TOscoloc1".
const char* ClassName(ActorClass kind);

// The background colour of the main sheet, left out wherever a cell is drawn.
inline constexpr gfx::Color kSheetBackground = scene::sheet::kMainSheetBackground;

// Every actor of the scene, and at the same time the large asteroid.
//
// An actor belongs to the game state of one scene (World): it learns it when it joins a
// list that has one, or from the actor that makes it (MakeActor), so that even its Setup
// may touch the game. The engine's list owns the actors (TActorList). An actor that ends in its own
// Step takes itself out of the list with RemoveSelf() and is destroyed the moment the returned
// pointer is dropped; after that the Step touches no member.
class TTor {
 public:
  TTor() = default;
  virtual ~TTor();
  TTor(const TTor&) = delete;
  TTor& operator=(const TTor&) = delete;

  virtual ActorClass Class() const { return ActorClass::TTor; }

  // One frame: move, draw on `Canvas` (the engine's back buffer), advance the frame. May
  // remove this actor from `Actors` (it is at position `Index`) and may append new ones.
  virtual void Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index);

  // Copies the seven arguments into the fields of the same names and sets the constants
  // of the large asteroid; leaves Buffer and Frozen alone.
  virtual void Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
                     const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet);

  // Struck by a shot or by the ship. The first hit sets the explosion going and plays
  // sound 3; later hits do nothing. `Index` and `Actors` are the struck actor's place.
  virtual void Hit(std::int32_t Index, TActorList& Actors);

  // R := (X, Y)-(X + Width, Y + Height).
  virtual void GetBounds(gfx::Rect& R) const;

  // Makes the transparent work bitmap, Width x Height.
  void PrepareBuffer();

  // The actor record, in its declared order.
  const gfx::Bitmap* Sheet = nullptr;     // borrowed picture the frames are cut from
  const gfx::Bitmap* AuxSheet = nullptr;  // borrowed picture handed on to a created actor
  std::int32_t Points = 0;
  std::int32_t SheetColumns = 0;
  std::int32_t SheetTop = 0;
  std::int32_t Frame = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  double DX = 0.0;
  double DY = 0.0;
  bool Exploding = false;
  bool Active = false;
  std::unique_ptr<gfx::Bitmap> Buffer;  // owned work bitmap, made by PrepareBuffer
  bool Frozen = false;                  // position kept; only the large asteroid reads it
  scene::GameState* World = nullptr;    // the scene this actor plays in; not owned

 protected:
  // Takes this actor out of position `Index` of `Actors` and hands over its ownership.
  // Throws std::logic_error (leaving the list as it was) when the position holds another
  // actor, so a wrong index can never free someone else.
  std::unique_ptr<TTor> RemoveSelf(TActorList& Actors, std::int32_t Index);

  // Points, SheetTop, SheetColumns, Width and Height from a kind's entry of the table.
  void UseNumbers(const KindNumbers& kind);

  // A velocity component below 1 in size becomes +1.0, whatever its sign was.
  void KeepMinimumSpeed();
  // The four edge tests, top, left, right, bottom, each seeing the velocity as the test
  // before it left it; strict comparisons; w and h are the size used on the right and
  // bottom edges.
  void Bounce(std::int32_t w, std::int32_t h);
  // Y := trunc(Y + DY), then X := trunc(X + DX).
  void Move();

  // Cell `frame` of this actor's region of Sheet.
  gfx::Rect CellRect(std::int32_t frame) const;
  // Explosion cell `frame` of the main sheet.
  static gfx::Rect ExplosionCell(std::int32_t frame);
  // Sizes Buffer w x h, copies `source` of Sheet into all of it (scaled) and draws it at
  // (x, y) leaving out the colour of its bottom-left pixel. An unscaled cell inside the
  // sheet is drawn straight from the sheet, which gives the same pixels.
  void DrawThroughBuffer(gfx::Canvas& Canvas, const gfx::Rect& source, std::int32_t w,
                         std::int32_t h, std::int32_t x, std::int32_t y);
  // The explosion step shared by every rock: draws explosion cell Frame at
  // (Width + grow) x (Height + grow), centred on the rock, and advances it. True in the
  // step that drew the last cell, when the rock ends.
  bool StepExplosion(gfx::Canvas& Canvas, std::int32_t grow);
  // Score += trunc(ShipHealth / ShipHealthMax * Points).
  void AddPoints() const;
  // Sets off the explosion once, with sound `item`; what Hit does for every rock.
  void StartExplosion(int item);

  // The game state of this actor's scene. Throws std::logic_error for an actor that
  // belongs to no scene yet.
  scene::GameState& world() const;
  // Plays sound `item` of the scene's sound list without waiting; nothing when there is
  // none. (Not called PlaySound: windows.h makes that a macro.)
  void PlayWave(int item) const;
};

// A new actor of kind T in the scene of `world` (may be null: it learns its scene later,
// from the list it joins).
template <class T>
std::unique_ptr<T> MakeActor(scene::GameState* world) {
  auto actor = std::make_unique<T>();
  actor->World = world;
  return actor;
}

// A rock is an actor whose kind is exactly TTor, TOscoloc1 or TOscoloc2.
bool IsRock(const TTor& actor);

// True when R.left < x < R.right and R.top < y < R.bottom: a point on an edge is outside.
bool PointInBounds(std::int32_t x, std::int32_t y, const gfx::Rect& R);

// A real number truncated toward zero, the only way the scene turns reals into integers.
// Throws std::range_error for a value that is not a number or does not fit.
std::int32_t Trunc(double value);

}  // namespace vorn::actors
