#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/color.h"

namespace vorn::gfx {

// A 32-bit bitmap: it stores pixels and nothing else. Drawing lives in Canvas.
// Rows run top to bottom, pixels left to right, each row exactly width() pixels.
//
// Every bitmap has a generation, which changes whenever its pixels may change: through any
// access that could write them (SetPixel, a writable Row or Pixels, Resize) or by being
// assigned or moved from. A bitmap made later never starts with a generation an earlier one
// has had, so two looks at the same address with the same generation saw the same pixels.
// Whoever keeps a picture's pixels, or what was drawn from them, compares generations to
// know whether that still holds (FrameRestorer).
class Bitmap {
 public:
  Bitmap() : generation_(NewGeneration()) {}
  Bitmap(int width, int height, Color fill = kBlack);
  Bitmap(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(const Bitmap& other);
  Bitmap& operator=(Bitmap&& other) noexcept;
  ~Bitmap() = default;

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  // Gives the bitmap a new size. Pixels inside both the old and the new size keep
  // their colour, new ones are black. Negative sizes count as zero. Resizing to the
  // size it already has costs nothing, which the actors rely on every frame.
  void Resize(int width, int height);

  Color Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  void SetPixel(int x, int y, Color c) {
    ++generation_;
    pixels_[Index(x, y)] = c;
  }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Color* Row(int y) {
    ++generation_;
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }
  const Color* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  std::span<Color> Pixels() {
    ++generation_;
    return pixels_;
  }
  std::span<const Color> Pixels() const { return pixels_; }

  std::uint64_t generation() const { return generation_; }

  // The same size and pixels; generations do not count.
  bool operator==(const Bitmap& other) const {
    return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
  }

 private:
  // A bitmap's generations start at a number of their own and count up by one a write, so
  // those of different bitmaps meet only after 2^32 writes to one of them.
  static std::uint64_t NewGeneration();

  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
  std::uint64_t generation_;
};

}  // namespace vorn::gfx
