#pragma once

#include <cstdint>

#include "actors/tor.h"

namespace vorn::scene {
class TAnimate;
}

namespace vorn::actors {

// A whole-pixel vector, the result of HeadingVector.
struct HeadingPair {
  std::int32_t vx = 0;
  std::int32_t vy = 0;
  constexpr bool operator==(const HeadingPair&) const = default;
};

// The player ship. The autopilot turns its heading (Frame, 0 up, counter-clockwise in
// steps of 10 degrees) and presses its keys; ApplyControls turns the keys into speed and a
// fire request; Step tests it against the rocks, flies it with wrap-around, draws it (with
// the shield ring while protected), fires and regenerates. With no health left Step plays
// the explosion in Frame (cells 0 ... 5) and then the ship leaves: a life, a "Problems?"
// card, five pieces of debris, sound 8.
//
// Only a birth creates a ship (Setup, PrepareBuffer, SetEngine, ShieldTime := 100, then the
// engine's AddShip). While it lives the engine holds it in Ship; the destructor clears that.
class TRocket : public TTor {
 public:
  ~TRocket() override;

  ActorClass Class() const override { return ActorClass::TRocket; }

  // The base Setup, then the ship's constants: 64 x 64 cells six to a row from the top of
  // the main sheet, speed 0, health 100 of 100, energy 1000 of 1000, cooldown 0, and the
  // game state's ShipHealthMax := 100.
  void Setup(std::int32_t frame, std::int32_t x, std::int32_t y, double dx, double dy,
             const gfx::Bitmap* sheet, const gfx::Bitmap* aux_sheet) override;

  // Stores the engine whose Lives the ship lowers and whose Ship it clears. Not owned.
  void SetEngine(scene::TAnimate* engine) { Animate = engine; }

  // Up arrow: one gear up (sound 6); down arrow: one down (sound 7), within -4 * Gear ...
  // 4 * Gear; space with Energy above 100: FireRequest := 55. Then Controls is emptied,
  // whatever it held. Called by the autopilot once per frame, before the actors are stepped.
  void ApplyControls();

  void Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) override;

  // The ship is never harmed through Hit: its damage comes from its own collision test.
  void Hit(std::int32_t Index, TActorList& Actors) override;

  // The vector of `length` along heading `frame`: with a = frame * pi / 18,
  // (Trunc(sin(a) * -length), Trunc(cos(a) * -length)), each truncated toward zero.
  // Heading 0 gives (0, -length): screen y grows downward.
  static HeadingPair HeadingVector(std::int32_t frame, double length);

  // Health at which an explosion is under way; the collision test is skipped from then on.
  static constexpr std::int32_t kExploding = -777;
  // The value of FireRequest while a shot is wanted.
  static constexpr std::int32_t kFireWanted = 55;

  // Fields the ship adds to the actor record, in their declared order.
  std::int32_t FireRequest = 0;        // 55 while a shot is wanted, else 0
  std::int32_t Health = 0;             // hit points; -777 while exploding
  std::int32_t Energy = 0;             // weapon energy, a multiple of 5, at most 1000
  std::int32_t HealthMax = 0;          // scale of the panel's health bar
  std::int32_t EnergyMax = 0;          // scale of the panel's energy bar
  double Speed = 0.0;                  // along the heading; whole values, -4 * Gear ... 4 * Gear
  scene::TAnimate* Animate = nullptr;  // the engine; not owned
  std::int32_t ShotCooldown = 0;       // steps waited while a request is pending
  std::int32_t ShieldTime = 0;         // steps of protection left

 private:
  void TestCollisions(TActorList& Actors);
  void StepAlive(gfx::Canvas& Canvas, TActorList& Actors);
  void Fire(TActorList& Actors);
  void StepExploding(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index);
};

}  // namespace vorn::actors
