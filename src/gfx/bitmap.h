#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/color.h"

namespace vorn::gfx {

// A 32-bit bitmap: it stores pixels and nothing else. Drawing lives in Canvas.
// Rows run top to bottom, pixels left to right, each row exactly width() pixels.
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Color fill = kBlack);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  // Gives the bitmap a new size. Pixels inside both the old and the new size keep
  // their colour, new ones are black. Negative sizes count as zero. Resizing to the
  // size it already has costs nothing, which the actors rely on every frame.
  void Resize(int width, int height);

  Color Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  void SetPixel(int x, int y, Color c) { pixels_[Index(x, y)] = c; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Color* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const Color* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  std::span<Color> Pixels() { return pixels_; }
  std::span<const Color> Pixels() const { return pixels_; }

  bool operator==(const Bitmap&) const = default;

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
};

}  // namespace vorn::gfx
