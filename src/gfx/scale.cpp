#include "gfx/scale.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace vorn::gfx {
namespace {

// One axis of the mapping: for each target position the first source position and the
// weight (0 ... 256) of the one after it.
struct Tap {
  int first;
  int next;
  std::uint32_t weight;
};

std::vector<Tap> Taps(int to_size, int src_size, int begin, int end) {
  std::vector<Tap> taps;
  taps.reserve(static_cast<std::size_t>(std::max(end - begin, 0)));
  // Source position of the target pixel's centre, in 1/65536 pixels:
  // (t + 1/2) * src / to - 1/2.
  for (int t = begin; t < end; ++t) {
    const std::int64_t pos =
        ((2 * std::int64_t{t} + 1) * (std::int64_t{src_size} << 16)) / (2 * to_size) - 32768;
    Tap tap;
    if (pos <= 0) {
      tap = {0, 0, 0};
    } else {
      const int first = static_cast<int>(pos >> 16);
      if (first >= src_size - 1) {
        tap = {src_size - 1, src_size - 1, 0};
      } else {
        tap = {first, first + 1, static_cast<std::uint32_t>((pos & 0xFFFF) >> 8)};
      }
    }
    taps.push_back(tap);
  }
  return taps;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// One axis of ScaledReach: the target positions (relative to the destination's start) that
// source positions [begin, end) reach, when src source pixels span to target ones. The
// source pixels reach from their left edge to their right (nearest pixel: a target pixel
// takes the source pixel under its centre when enlarging, one within its span when
// shrinking), half a pixel further for a bilinear blend; one target pixel more on either
// side takes in the rounding of fixed-point sample positions.
std::pair<std::int64_t, std::int64_t> ReachAlong(std::int64_t begin, std::int64_t end,
                                                 std::int64_t src, std::int64_t to, bool smooth) {
  const std::int64_t half = smooth ? 1 : 0;  // in half pixels
  const std::int64_t first = FloorDiv((2 * begin - half) * to, 2 * src) - 1;
  const std::int64_t last = -FloorDiv(-(2 * end + half) * to, 2 * src) + 1;  // rounded up
  return {first, last};
}

// a and b blended, w/256 of b.
inline Color Blend(Color a, Color b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
  return rb | g;
}

}  // namespace

Rect ScaledReach(const Rect& changed, int src_width, int src_height, const Rect& dest,
                 bool smooth) {
  const Rect part = Intersect(changed, {0, 0, src_width, src_height});
  if (Empty(part) || Empty(dest)) return {};
  const auto [left, right] = ReachAlong(part.left, part.right, src_width, dest.Width(), smooth);
  const auto [top, bottom] = ReachAlong(part.top, part.bottom, src_height, dest.Height(), smooth);
  const auto clamp = [](std::int64_t v, std::int32_t size) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, size));
  };
  return {dest.left + clamp(left, dest.Width()), dest.top + clamp(top, dest.Height()),
          dest.left + clamp(right, dest.Width()), dest.top + clamp(bottom, dest.Height())};
}

void ScaleSmooth(Bitmap& target, const Rect& to, const Bitmap& src) {
  const int to_w = to.Width();
  const int to_h = to.Height();
  if (src.empty() || to_w <= 0 || to_h <= 0) return;
  const int x_begin = std::max(to.left, 0);
  const int x_end = std::min(to.right, target.width());
  const int y_begin = std::max(to.top, 0);
  const int y_end = std::min(to.bottom, target.height());
  if (x_begin >= x_end || y_begin >= y_end) return;

  const std::vector<Tap> xs = Taps(to_w, src.width(), x_begin - to.left, x_end - to.left);
  const std::vector<Tap> ys = Taps(to_h, src.height(), y_begin - to.top, y_end - to.top);
  // Source rows blended across once each and kept while consecutive target rows use them:
  // an enlargement reads each pair of rows for several target rows.
  std::vector<Color> upper(xs.size());
  std::vector<Color> lower(xs.size());
  int upper_row = -1;
  int lower_row = -1;
  const auto across = [&xs, &src](int row, std::vector<Color>& out) {
    const Color* in = src.Row(row);
    for (std::size_t i = 0; i < xs.size(); ++i) {
      out[i] = Blend(in[xs[i].first], in[xs[i].next], xs[i].weight);
    }
  };
  for (int y = y_begin; y < y_end; ++y) {
    const Tap& ty = ys[static_cast<std::size_t>(y - y_begin)];
    if (ty.first != upper_row) {
      if (ty.first == lower_row) {
        upper.swap(lower);
        std::swap(upper_row, lower_row);
      } else {
        across(ty.first, upper);
        upper_row = ty.first;
      }
    }
    Color* out = target.Row(y) + x_begin;
    if (ty.weight == 0) {
      std::copy(upper.begin(), upper.end(), out);
      continue;
    }
    if (ty.next != lower_row) {
      across(ty.next, lower);
      lower_row = ty.next;
    }
    for (std::size_t i = 0; i < xs.size(); ++i) out[i] = Blend(upper[i], lower[i], ty.weight);
  }
}

}  // namespace vorn::gfx
