#include "gfx/damage.h"

#include <algorithm>

namespace vorn::gfx {

void DamageList::Add(const Rect& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  // A rectangle inside the last one adds nothing (a sprite drawn twice, a bar over its box).
  if (!rects_.empty()) {
    const Rect& last = rects_.back();
    if (r.left >= last.left && r.top >= last.top && r.right <= last.right &&
        r.bottom <= last.bottom) {
      return;
    }
  }
  if (rects_.size() < kMaxRects) {
    rects_.push_back(r);
    return;
  }
  Rect box = r;
  for (const Rect& q : rects_) {
    box = {std::min(box.left, q.left), std::min(box.top, q.top), std::max(box.right, q.right),
           std::max(box.bottom, q.bottom)};
  }
  rects_.clear();
  rects_.push_back(box);
}

}  // namespace vorn::gfx
