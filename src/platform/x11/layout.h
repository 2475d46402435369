#pragma once

#include <cstdint>

#include "gfx/color.h"

namespace vorn::x11 {

// How frames reach a window of a given size.
//
// The game draws for a screen: the playfield (800 x 600) lands at the screen's centre and the
// rest stays black. Where the window is at least that large, it is that screen, and frames
// are shown as drawn. A window smaller than the playfield in either direction (xscreensaver's
// little preview in its settings dialog) would show only a cut-out, so there the game draws
// for a screen of exactly the playfield's size and the whole picture is scaled down to fit,
// keeping its proportions, centred, with black bars where the proportions differ.
struct FrameLayout {
  std::int32_t logical_width = 0;  // the screen the game draws for
  std::int32_t logical_height = 0;
  bool scaled = false;  // whether the picture is shrunk into `dest`
  gfx::Rect dest;       // where the logical picture lands in the window
};

// `fit_playfield` is on in the modes that draw into a given window (xscreensaver's); the
// full-screen and preview modes always draw as they are (their areas are the screen and the
// preview window, as on the system the saver was made for). Sizes below 1 count as 1.
FrameLayout LayoutFor(std::int32_t window_width, std::int32_t window_height, bool fit_playfield);

}  // namespace vorn::x11
