#pragma once

#include <wayland-client.h>

#include <cstdint>

#include "gfx/bitmap.h"
#include "saver/background.h"

namespace vorn::wayland {

// The picture an output shows, upright: a framebuffer of width x height pixels (`stride`
// bytes a row, 32-bit little-endian XRGB or ARGB), stored bottom row first when `y_invert`,
// of an output turned by `transform` (wl_output's). Empty when the sizes do not fit.
gfx::Bitmap UprightPicture(const std::uint8_t* bytes, int width, int height, int stride,
                           std::int32_t transform, bool y_invert);

// The picture an output shows now, upright, in its device pixels, through the wlroots screen-copy
// protocol (zwlr_screencopy_manager_v1: Sway, Hyprland, labwc, river, Wayfire), without the
// cursor. Empty when the compositor does not offer it, the copy fails, it comes in a format
// other than 32-bit XRGB/ARGB, or it takes longer than `timeout_ms`. Works on a private event
// queue of `display`, so the events GTK waits for stay where they are. Main thread, outside
// any GDK event dispatch that is reading the display.
// `transform` is the output's (see UprightPicture).
gfx::Bitmap CaptureOutput(wl_display* display, wl_output* output, std::int32_t transform,
                          int timeout_ms = 1000);

// The "Desktop" background on Wayland: the game's output as it looks before the saver's
// surfaces map. Empty (the background stays as it is) where the compositor does not let a
// client have the picture.
class OutputCapture final : public saver::ScreenCapture {
 public:
  OutputCapture(wl_display* display, wl_output* output, std::int32_t transform)
      : display_(display), output_(output), transform_(transform) {}
  gfx::Bitmap CaptureScreen() override;

 private:
  wl_display* display_;
  wl_output* output_;
  std::int32_t transform_;
};

}  // namespace vorn::wayland
