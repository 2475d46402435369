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

// The pixels of `dest` whose colour may change when the part `changed` of a picture of
// src_width x src_height pixels changes, that picture being scaled whole into `dest`: by
// nearest pixel (`smooth` false, whichever way a scaler rounds its ties or shrinks) or
// bilinear (`smooth`, which blends each target pixel from the source pixels within one
// pixel of its centre). Every host that repaints a scaled picture in parts asks this, so
// that none leaves pixels of the old picture behind at any factor; the answer is the exact
// reach widened by one target pixel on each side for scalers that place their samples in
// fixed point. In the target's coordinates, inside `dest`; empty when nothing changed.
Rect ScaledReach(const Rect& changed, int src_width, int src_height, const Rect& dest, bool smooth);

}  // namespace vorn::gfx
