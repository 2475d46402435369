#pragma once

#include <X11/Xlib.h>

#include "saver/background.h"

namespace vorn::x11 {

// The screen as the root window shows it now, for the "desktop" background. Taken by the
// drawing thread's constructor before the saver's window maps, so it is the desktop the
// user left. Main thread.
class RootWindowCapture final : public saver::ScreenCapture {
 public:
  explicit RootWindowCapture(Display* display) : display_(display) {}
  gfx::Bitmap CaptureScreen() override;

 private:
  Display* display_;
};

// Reads a window's pixels into a 32-bit bitmap (black where the window's visual is not a
// true-colour one). An empty bitmap when the window cannot be read. Main thread.
gfx::Bitmap CaptureWindow(Display* display, Window window);

}  // namespace vorn::x11
