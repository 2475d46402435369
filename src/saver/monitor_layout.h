#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/rect.h"

namespace vorn::saver {

// One monitor as the system lists it, in virtual-desktop coordinates (the coordinates in
// which the monitors of one desktop lie side by side; on Windows the primary monitor's
// top-left corner is (0, 0) and the others may lie at negative coordinates).
struct Monitor {
  gfx::Rect area;
  bool primary = false;  // the system names it the primary one
};

// The primary monitor of `monitors`: the first one flagged primary; without a flag, the one
// whose top-left corner is the desktop's origin (where Windows always puts it); else the
// first. Monitors with an empty area are left out. Nothing when none is left.
std::optional<gfx::Rect> PrimaryMonitor(const std::vector<Monitor>& monitors);

// The smallest rectangle holding every non-empty monitor; an empty one when there is none.
gfx::Rect VirtualScreen(const std::vector<Monitor>& monitors);

// Where the primary monitor lies inside a window that covers `window` (virtual-desktop
// coordinates): its rectangle in the window's own coordinates, cut to the window. The
// whole window (0, 0, width, height) when no monitor is known or the primary one lies
// wholly outside the window, so a run always has somewhere to play.
//
// Both platforms ask this once, when the full-screen window is made; the scene then
// centres the playfield, the panel's layout and the banner on this rectangle.
gfx::Rect PrimaryInWindow(const std::vector<Monitor>& monitors, const gfx::Rect& window);

}  // namespace vorn::saver
