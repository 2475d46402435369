/*
 * Keeps a bitmap's sizes, pixel vector and generation in step through construction, copying,
 * moving and resizing, drawing each fresh generation from one atomic counter shared by all
 * bitmaps.
 */
#include "gfx/bitmap.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace vorn::gfx {

std::uint64_t Bitmap::NewGeneration() {
  static std::atomic<std::uint64_t> made{1};
  // The first call gives 1 << 32, the second 2 << 32, leaving the low half to count writes;
  // relaxed order suffices for uniqueness.
  return made.fetch_add(1, std::memory_order_relaxed) << 32;
}

// pixels_ is sized from the clamped members, so they must stay declared before it.
Bitmap::Bitmap(int width, int height, Color fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, fill),
      generation_(NewGeneration()) {}

Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_),
      generation_(NewGeneration()) {}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)),
      generation_(NewGeneration()) {
  other.pixels_.clear();
  other.generation_ = NewGeneration();
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    generation_ = NewGeneration();
  }
  return *this;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  // Without this test a self-move would keep the sizes but clear the pixels.
  if (this != &other) {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    other.pixels_.clear();
    generation_ = NewGeneration();
    other.generation_ = NewGeneration();
  }
  return *this;
}

void Bitmap::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  std::vector<Color> resized(static_cast<std::size_t>(width) * height, kBlack);
  const int keep_w = std::min(width, width_);
  const int keep_h = std::min(height, height_);
  for (int y = 0; y < keep_h; ++y) {
    // Row() steps by the old width_, so the members change only after this loop: going from 4 to 3
    // wide, row 1 moves from index 4 to 3.
    std::copy_n(Row(y), keep_w, resized.data() + static_cast<std::size_t>(y) * width);
  }
  pixels_ = std::move(resized);
  width_ = width;
  height_ = height;
  generation_ = NewGeneration();
}

}  // namespace vorn::gfx
