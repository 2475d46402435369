#include "saver/pacing.h"

#include <algorithm>
#include <cstdint>

namespace vorn::saver {
namespace {

// Right - Left without overflow, for any rectangle a caller might pass.
std::int32_t Extent(std::int32_t from, std::int32_t to) {
  const std::int64_t extent = std::int64_t{to} - from;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(extent, INT32_MIN, INT32_MAX));
}

}  // namespace

std::int32_t DelayForSpeed(std::int32_t speed) {
  if (speed >= 0 && speed <= 9) return 100 - 10 * speed;
  if (speed == 10) return 5;  // the fastest setting still pauses a little
  return 20;
}

TSaverBasics::TSaverBasics(scene::TargetCanvas* Target, const gfx::Rect& Area, std::int32_t Delay)
    : Target(Target),
      AreaWidth(Extent(Area.left, Area.right)),
      AreaHeight(Extent(Area.top, Area.bottom)),
      Delay(Delay) {}

void TSaverBasics::Execute(FrameHandOff& hand_off, Sleeper& sleeper) {
  if (executed_.exchange(true)) return;
  if (Target != nullptr) {
    while (!Terminated()) {
      if (!hand_off.Synchronize([this] { PaintFrame(); })) break;
      if (Delay > 0) sleeper.Sleep(Delay);
    }
  }
  Cleanup();
}

}  // namespace vorn::saver
