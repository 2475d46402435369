/*
 * Turns colours into a visual's pixel values and writes them into an XImage. The constructor
 * derives a shift and a drop per channel from the visual's masks, and PixelOf applies them to one
 * colour. Convert picks its path per image: rows copied whole, 32-bit words stored directly, or
 * XPutPixel for everything else.
 */
#include "platform/x11/pixel_format.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace vorn::x11 {
namespace {

// Where a channel mask sits: the shift of its lowest bit and how many of the colour's 8 bits
// must be dropped to fit its width.
void Placement(unsigned long mask, int& shift, int& drop) {
  // Dropping all 8 bits makes a channel without a mask contribute 0.
  if (mask == 0) {
    shift = 0;
    drop = 8;
    return;
  }
  // Example: a green mask of 0x07E0 gives shift 5 and six bits, so drop 2; 255 becomes 63, placed
  // as 0x07E0.
  shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  drop = bits >= 8 ? 0 : 8 - bits;
}

bool NativeOrder(const XImage& image) {
  return (image.byte_order == LSBFirst) == (std::endian::native == std::endian::little);
}

}  // namespace

PixelFormat::PixelFormat(Display* display, Visual* visual, int depth)
    : display_(display), screen_(DefaultScreen(display)) {
  channels_ = visual->c_class == TrueColor || visual->c_class == DirectColor;
  if (!channels_) return;
  Placement(visual->red_mask, red_shift_, red_drop_);
  Placement(visual->green_mask, green_shift_, green_drop_);
  Placement(visual->blue_mask, blue_shift_, blue_drop_);
  // A 32-bit visual keeps alpha in the bits outside the channels: opaque.
  const unsigned long all = depth >= 32 ? 0xFFFFFFFFul : ((1ul << depth) - 1);
  fixed_bits_ = all & ~(visual->red_mask | visual->green_mask | visual->blue_mask);
}

unsigned long PixelFormat::PixelOf(gfx::Color c) const {
  if (!channels_) {
    // The weights add up to 10, so luma stays within 0 to 255: full green gives 153 and turns
    // white, full red gives 76 and turns black.
    const int luma = (gfx::Red(c) * 3 + gfx::Green(c) * 6 + gfx::Blue(c)) / 10;
    return luma >= 128 ? WhitePixel(display_, screen_) : BlackPixel(display_, screen_);
  }
  return (static_cast<unsigned long>(gfx::Red(c) >> red_drop_) << red_shift_) |
         (static_cast<unsigned long>(gfx::Green(c) >> green_drop_) << green_shift_) |
         (static_cast<unsigned long>(gfx::Blue(c) >> blue_drop_) << blue_shift_) | fixed_bits_;
}

bool PixelFormat::Words(const XImage& image) const {
  return channels_ && image.bits_per_pixel == 32 && NativeOrder(image) && red_drop_ == 0 &&
         green_drop_ == 0 && blue_drop_ == 0;
}

// Our top byte is 0, so a visual with fixed bits to set cannot take a plain copy.
bool PixelFormat::SameAsOurs(const XImage& image) const {
  return Words(image) && red_shift_ == 16 && green_shift_ == 8 && blue_shift_ == 0 &&
         fixed_bits_ == 0;
}

// Nothing is clipped here: `r` must lie inside both `pixels` and `image`.
void PixelFormat::Convert(const gfx::Bitmap& pixels, const gfx::Rect& r, XImage& image) const {
  const bool same = SameAsOurs(image);
  const bool words = Words(image);
  const int count = r.Width();
  for (int y = r.top; y < r.bottom; ++y) {
    const gfx::Color* src = pixels.Row(y) + r.left;
    if (words) {
      // The row offset counts bytes and is added before the cast; `r.left` counts pixels and is
      // added after it.
      auto* dst = reinterpret_cast<std::uint32_t*>(image.data + y * image.bytes_per_line) + r.left;
      if (same) {
        std::memcpy(dst, src, static_cast<std::size_t>(count) * 4);
      } else {
        for (int i = 0; i < count; ++i) dst[i] = static_cast<std::uint32_t>(PixelOf(src[i]));
      }
      continue;
    }
    for (int i = 0; i < count; ++i) XPutPixel(&image, r.left + i, y, PixelOf(src[i]));
  }
}

}  // namespace vorn::x11
