#pragma once

#include "gfx/bitmap.h"
#include "gfx/canvas.h"

namespace vorn::gfx {

// The general rasteriser of a wide pen's line from a to b: the body as a polygon and a
// round cap at each end, drawn onto dst in c, clipped to dst. Canvas::LineTo draws level
// and upright lines by a shorter route that must cover the same pixels.
void RasteriseWideLine(Bitmap& dst, Color c, int width, Point a, Point b);

}  // namespace vorn::gfx
