#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "gfx/color.h"
#include "platform/x11/x11_display.h"
#include "saver/monitor_layout.h"

namespace vorn::x11 {

// The monitors that show parts of the default screen's root window, in root coordinates:
// RandR 1.5's monitor list (which names the primary one) when the server has it, else the
// Xinerama heads (the first counts as primary), else the root window as one monitor.
// Main thread.
std::vector<saver::Monitor> ListMonitors(Display* display);

// The primary monitor's rectangle in root coordinates.
gfx::Rect PrimaryOnRoot(XConnection& x);

}  // namespace vorn::x11
