#pragma once

#include <cstdint>
#include <optional>

#include "gfx/color.h"
#include "saver/settings.h"

namespace vorn::linux_host {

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
  bool scaled = false;  // whether the picture is scaled into `dest`
  bool zoomed = false;  // scaled for the user's zoom choice, not to fit a small window
  bool smooth = false;  // scaled with filtering (the Fill zoom) rather than nearest pixel
  gfx::Rect dest;       // where the logical picture lands in the window
};

// `fit_playfield` is on in the modes that draw into a given window (xscreensaver's); the
// full-screen and preview modes always draw as they are (their areas are the screen and the
// preview window, as on the system the saver was made for). Sizes below 1 count as 1.
//
// `zoom` is the user's "Zoom" choice, given by the full-screen mode and by the hack modes
// (where xscreensaver's settings pass it); the preview never zooms. A zoom that scales (see
// saver::ZoomFor, with the whole window as the area) makes the game draw for a screen of
// exactly the playfield, scaled into the window; a hack window too small for the playfield
// keeps the shrinking fit above. `zoom_area`, when given, is where a zoomed picture is
// centred instead of the whole window: the primary monitor of a full screen over several.
FrameLayout LayoutFor(std::int32_t window_width, std::int32_t window_height, bool fit_playfield,
                      saver::ZoomMode zoom = saver::ZoomMode::AsDesigned,
                      const std::optional<gfx::Rect>& zoom_area = std::nullopt);

}  // namespace vorn::linux_host
