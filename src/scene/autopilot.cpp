#include "scene/autopilot.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "actors/actor_list.h"
#include "actors/rocket.h"
#include "actors/tor.h"
#include "scene/animate.h"
#include "scene/game_state.h"

namespace vorn::scene {

namespace {

// Larger than any squared distance on and around the playfield.
constexpr std::int64_t kInitialBest = 80'000'000;
// Above this distance the aimed ship thrusts, at or below it reverses.
constexpr double kThrustDistance = 100.0;

}  // namespace

std::optional<std::int32_t> Bearing(std::int32_t dx, std::int32_t dy) {
  if (dx == 0) {
    if (dy < 0) return 270;  // straight below
    if (dy > 0) return 90;   // straight above
    return std::nullopt;
  }
  double a = std::atan(static_cast<double>(dy) / dx) * 180.0 / std::numbers::pi;
  if (dx > 0) {
    a += 180.0;  // the rock lies to the left
  } else if (dy > 0) {
    a += 360.0;  // to the right and above
  }
  // nearbyint in the default rounding mode: halves go to the even number.
  return static_cast<std::int32_t>(std::nearbyint(360.0 - a));
}

std::int32_t TargetHeading(std::int32_t bearing) {
  std::int32_t t = bearing / 10 - 8;
  if (t < 0) t += kLastFrame;
  return t;
}

void AutoPilot(TAnimate& engine) {
  actors::TRocket* ship = engine.Ship;
  if (ship == nullptr) return;
  GameState& Game = engine.Game;

  const std::int32_t sx = ship->X + ship->Width / 2;
  const std::int32_t sy = ship->Y + ship->Height / 2;

  // 64-bit sums: the same answers as 32 bits for every position the game makes, and no
  // overflow for any other.
  std::int64_t best = kInitialBest;
  const actors::TTor* target = nullptr;
  for (std::int32_t i = 0; i < engine.Actors.Count(); ++i) {
    const actors::TTor& actor = engine.Actors[i];
    if (!actors::IsRock(actor)) continue;
    const std::int64_t ex = std::int64_t{actor.X} - sx;
    const std::int64_t ey = std::int64_t{actor.Y} - sy;
    const std::int64_t d = ex * ex + ey * ey;
    if (d < best) {
      best = d;
      target = &actor;
    }
  }
  const double dist = std::sqrt(static_cast<double>(best));

  if (target != nullptr) {
    const std::int32_t rx = target->X + target->Width / 2;
    const std::int32_t ry = target->Y + target->Height / 2;
    const std::optional<std::int32_t> bearing = Bearing(sx - rx, sy - ry);
    if (bearing) {
      const std::int32_t t = TargetHeading(*bearing);
      if (ship->Frame < t) {
        ++ship->Frame;
      } else if (ship->Frame > t) {
        --ship->Frame;
      }
      if (ship->Frame < 0) ship->Frame = 0;
      if (ship->Frame > Game.LastFrame) ship->Frame = Game.LastFrame;

      if (std::abs(ship->Frame - t) <= 1) {
        Game.Controls.reset();
        Game.Controls.set(kKeySpace);
        Game.Controls.set(dist > kThrustDistance ? kKeyUp : kKeyDown);
      }
    }
  }

  ship->ApplyControls();
}

}  // namespace vorn::scene
