#pragma once

#include <vector>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"

namespace vorn::gfx {

// The general rasteriser of a wide pen's line from a to b: the body as a polygon and a
// round cap at each end, gathered in `mask` (scratch, grown as needed) so that each
// covered pixel is drawn once, then drawn onto dst in c, clipped to dst. Canvas::LineTo
// draws level and upright lines by a shorter route that must cover the same pixels.
void RasteriseWideLine(Bitmap& dst, Color c, int width, Point a, Point b,
                       std::vector<unsigned char>& mask);

}  // namespace vorn::gfx
