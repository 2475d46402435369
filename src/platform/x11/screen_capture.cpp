#include "platform/x11/screen_capture.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>

#include "gfx/rect.h"
#include "platform/x11/x11_display.h"

namespace vorn::x11 {
namespace {

// One channel of a pixel value, widened to 8 bits.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long value = (pixel & mask) >> shift;
  if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
  const unsigned long max = (1ul << bits) - 1;
  return static_cast<std::uint8_t>(value * 255 / max);
}

}  // namespace

gfx::Bitmap CaptureWindow(Display* display, Window window, std::optional<gfx::Rect> area) {
  XWindowAttributes attributes;
  XImage* image = nullptr;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  {
    ErrorTrap trap(display);
    if (!XGetWindowAttributes(display, window, &attributes) || trap.Check() != Success) {
      return {};
    }
    gfx::Rect r{0, 0, attributes.width, attributes.height};
    if (area) {
      r = gfx::Intersect(r, *area);
    }
    left = r.left;
    top = r.top;
    width = r.Width();
    height = r.Height();
    if (width <= 0 || height <= 0) return {};
    image = XGetImage(display, window, left, top, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (trap.Check() != Success && image != nullptr) {
      XDestroyImage(image);
      image = nullptr;
    }
  }
  if (image == nullptr) return {};
  gfx::Bitmap bitmap(width, height, gfx::kBlack);
  const Visual* visual = attributes.visual;
  if (visual->c_class == TrueColor || visual->c_class == DirectColor) {
    for (int y = 0; y < height; ++y) {
      gfx::Color* row = bitmap.Row(y);
      for (int x = 0; x < width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        row[x] = gfx::Rgb(Channel(pixel, visual->red_mask), Channel(pixel, visual->green_mask),
                          Channel(pixel, visual->blue_mask));
      }
    }
  }
  XDestroyImage(image);
  return bitmap;
}

gfx::Bitmap RootAreaCapture::CaptureScreen() {
  return CaptureWindow(display_, DefaultRootWindow(display_), area_);
}

}  // namespace vorn::x11
