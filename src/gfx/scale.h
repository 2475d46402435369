#pragma once

#include "gfx/bitmap.h"
#include "gfx/color.h"

namespace vorn::gfx {

// Scales the whole of `src` into the rectangle `to` of `target` with bilinear filtering:
// each target pixel's centre is mapped into the source, and the four source pixels around
// that point are blended by distance (the outermost rows and columns are repeated past the
// edge, so borders do not fade). Where the sizes match it is an exact copy. Parts of `to`
// outside `target` are left out; an empty source or rectangle draws nothing.
void ScaleSmooth(Bitmap& target, const Rect& to, const Bitmap& src);

}  // namespace vorn::gfx
