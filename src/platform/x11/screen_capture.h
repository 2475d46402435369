#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "gfx/color.h"
#include "saver/background.h"

namespace vorn::x11 {

// The screen (or a part of it) as the root window shows it now, for the "desktop" background. Taken
// by the drawing thread's constructor before the saver's window maps, so it is the desktop the user
// left. Main thread.
//
// With several monitors the root window spans them all; `area` (root coordinates) is then
// the primary monitor's part, which is the screen the game believes in. Without it the
// whole root is taken.
class RootAreaCapture final : public saver::ScreenCapture {
 public:
  explicit RootAreaCapture(Display* display, std::optional<gfx::Rect> area = std::nullopt)
      : display_(display), area_(area) {}
  gfx::Bitmap CaptureScreen() override;

 private:
  Display* display_;
  std::optional<gfx::Rect> area_;
};

// Reads a window's pixels into a 32-bit bitmap (black where the window's visual is not a
// true-colour one): all of it, or only `area` (window coordinates, cut to the window). An
// empty bitmap when the window cannot be read or the area is empty. Main thread.
gfx::Bitmap CaptureWindow(Display* display, Window window,
                          std::optional<gfx::Rect> area = std::nullopt);

}  // namespace vorn::x11
