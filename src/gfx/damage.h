#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "gfx/rect.h"

namespace vorn::gfx {

// The parts of a bitmap that drawing has touched since the list was last cleared, as a short
// list of rectangles that together hold every touched pixel (they may overlap and hold some
// untouched ones). The frame restorer keeps two, where a frame wrote and where the
// background went back, from the rectangles its canvas reports (DrawWatcher); a rectangle
// inside the last one is passed over here, and the restorer joins the two lists' rectangles
// that overlap when the frame ends (MergeOverlapping). Past kMaxRects the list folds into one
// rectangle around everything, so it never grows without bound and, once its room is
// reserved, never allocates.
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
