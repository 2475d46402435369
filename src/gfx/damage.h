#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "gfx/rect.h"

namespace vorn::gfx {

// The parts of a bitmap that drawing has touched since the list was last cleared, as a short
// list of rectangles that together hold every touched pixel (they may overlap and hold some
// untouched ones). A canvas that tracks into a list adds the clipped rectangle of each of its
// operations. Past kMaxRects the list folds into one rectangle around everything, so it
// never grows without bound and, once its room is reserved, never allocates.
class DamageList {
 public:
  static constexpr std::size_t kMaxRects = 64;

  DamageList() { rects_.reserve(kMaxRects); }

  // Adds r; empty rectangles are ignored.
  void Add(const Rect& r);
  void Clear() { rects_.clear(); }
  bool empty() const { return rects_.empty(); }
  std::span<const Rect> rects() const { return rects_; }

 private:
  std::vector<Rect> rects_;
};

}  // namespace vorn::gfx
