/*
 * Passes fills and pictures on to a canvas bound to the target's own bitmap.
 */
#include "scene/memory_target.h"

namespace vorn::scene {

void MemoryTarget::FillRect(const gfx::Rect& r, gfx::Color c) {
  canvas_.FillRect(r, c);
}

void MemoryTarget::Draw(int x, int y, const gfx::Bitmap& src) {
  canvas_.Draw(x, y, src);
}

}  // namespace vorn::scene
