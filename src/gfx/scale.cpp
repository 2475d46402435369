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

// a and b blended, w/256 of b.
inline Color Blend(Color a, Color b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
  return rb | g;
}

}  // namespace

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
