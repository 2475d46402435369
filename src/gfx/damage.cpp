#include "gfx/damage.h"

#include "gfx/rect.h"

namespace vorn::gfx {

void DamageList::Add(const Rect& r) {
  if (Empty(r)) return;
  // A rectangle inside the last one adds nothing (a sprite drawn twice, a bar over its box).
  if (!rects_.empty() && Contains(rects_.back(), r)) return;
  if (rects_.size() < kMaxRects) {
    rects_.push_back(r);
    return;
  }
  Rect box = r;
  for (const Rect& q : rects_) box = Union(box, q);
  rects_.clear();
  rects_.push_back(box);
}

}  // namespace vorn::gfx
