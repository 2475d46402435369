#pragma once

#include <algorithm>
#include <cstdint>

namespace vorn::gfx {

// (left, top)-(right, bottom); right and bottom are exclusive. A rectangle with no pixel
// (right <= left or bottom <= top) is empty, wherever it lies.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  constexpr std::int32_t Width() const { return right - left; }
  constexpr std::int32_t Height() const { return bottom - top; }
  constexpr bool operator==(const Rect&) const = default;
};

constexpr bool Empty(const Rect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

// How many pixels it holds (0 when empty), wide enough for any product of two sides.
constexpr std::int64_t Area(const Rect& r) {
  return Empty(r) ? 0 : std::int64_t{r.Width()} * r.Height();
}

// The pixels both hold; empty (not necessarily all zero) when they share none.
constexpr Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// The smallest rectangle holding both; an empty one counts for nothing.
constexpr Rect Union(const Rect& a, const Rect& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// They share at least one pixel (an empty one shares none, even inside the other).
constexpr bool Overlaps(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom &&
         !Empty(a) && !Empty(b);
}

// Every pixel of `inner` lies in `outer`; an empty `inner` lies everywhere.
constexpr bool Contains(const Rect& outer, const Rect& inner) {
  return Empty(inner) || (inner.left >= outer.left && inner.top >= outer.top &&
                          inner.right <= outer.right && inner.bottom <= outer.bottom);
}

}  // namespace vorn::gfx
