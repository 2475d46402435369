#pragma once

#include <X11/Xlib.h>

#include "gfx/bitmap.h"
#include "gfx/color.h"

namespace vorn::x11 {

// How a visual's pixels hold a colour, and the conversion of our 32-bit pixels (0x00RRGGBB,
// native order) into an image of that visual. A visual with channels (TrueColor, DirectColor)
// gets each channel at its place and width, and the bits outside the channels (a 32-bit
// visual's alpha) set; a palette visual gets black or white by brightness, which is all we
// promise there. Main thread only.
class PixelFormat {
 public:
  PixelFormat(Display* display, Visual* visual, int depth);

  // The visual's pixel value for `c`.
  unsigned long PixelOf(gfx::Color c) const;
  // Whether `image` lays its pixels out exactly as ours, so that rows can be copied and
  // compared byte for byte.
  bool SameAsOurs(const XImage& image) const;
  // Writes the part `r` of `pixels` into `image` at the same place; `image` is at least as
  // large as `pixels`.
  void Convert(const gfx::Bitmap& pixels, const gfx::Rect& r, XImage& image) const;

 private:
  // Whether `image` holds 32-bit pixels in our byte order with 8-bit channels: converted a
  // word at a time.
  bool Words(const XImage& image) const;

  Display* display_;
  int screen_;
  bool channels_ = true;  // a visual with channels; otherwise a palette
  // Where each channel goes: value = (channel >> drop) << shift.
  int red_shift_ = 16, green_shift_ = 8, blue_shift_ = 0;
  int red_drop_ = 0, green_drop_ = 0, blue_drop_ = 0;
  unsigned long fixed_bits_ = 0;  // bits outside the channels that must be set (alpha)
};

}  // namespace vorn::x11
