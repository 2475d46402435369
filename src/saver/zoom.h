#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "saver/settings.h"

namespace vorn::saver {

// Where the full-screen saver shows the game for a zoom choice.
struct ZoomLayout {
  // Off: the game draws 1:1 for the whole window, as it always has (As designed, and every
  // choice whose scale comes out as exactly 1). On: the game draws for a screen of exactly
  // the playfield (800 x 600), and that picture is scaled into `dest`.
  bool scaled = false;
  gfx::Rect dest;       // in window coordinates; meaningful when scaled
  bool smooth = false;  // filtered (Fill) rather than nearest pixel (Sharp)
  // The scale as the fraction dest width / 800 (the height follows with the aspect kept; a
  // Fill height may be one pixel short of the exact product, as whole pixels go).
  std::int32_t scale_num = 1;
  std::int32_t scale_den = 1;
};

// `area` is the part of the window the playfield is centred in (the primary monitor, in
// window coordinates). Sharp takes the largest whole k >= 1 with 800k x 600k inside the area;
// Fill the largest rectangle of the playfield's aspect inside it, in whole pixels, which may
// also be smaller than the playfield when the area is. Both are centred in the area (left
// and top rounded down). An empty area never scales.
ZoomLayout ZoomFor(ZoomMode mode, const gfx::Rect& area);

// Our own scaler, for where the platform cannot scale: the whole of `picture` into
// layout.dest of `screen`, nearest pixel (as StretchBlt's COLORONCOLOR) or smoothed. Only
// the destination rectangle is touched; the rest of the screen keeps what it had.
void PaintZoomed(gfx::Bitmap& screen, const ZoomLayout& layout, const gfx::Bitmap& picture);

// The names of the choices on command lines: "as-designed", "sharp", "fill".
std::optional<ZoomMode> ParseZoomName(std::string_view name);
const char* ZoomNameOf(ZoomMode mode);

}  // namespace vorn::saver
