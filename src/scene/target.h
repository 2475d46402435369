#pragma once

#include <span>

#include "gfx/bitmap.h"
#include "gfx/color.h"

namespace vorn::scene {

// Where the engine puts each finished frame: the saver window, the preview window, or a
// bitmap in memory. Draw of the engine (TAnimate) is the only caller; it calls on the main
// thread, once per frame, inside the frame driver. Coordinates are the target's own; parts
// outside the target are left out.
class TargetCanvas {
 public:
  virtual ~TargetCanvas() = default;

  // Fills r with c. Used once in the engine's life, to clear the view area to black.
  virtual void FillRect(const gfx::Rect& r, gfx::Color c) = 0;

  // Draws src unscaled and opaque with its top-left corner at (x, y). Used for the
  // composed 800 x 600 frame in every frame.
  virtual void Draw(int x, int y, const gfx::Bitmap& src) = 0;

  // The same as Draw, for a frame of which only the parts `changed` (src's coordinates)
  // differ from the frame the previous Draw or DrawChanged of this target put at the same
  // (x, y) (what makes that so: scene/frame_restorer.h, invariants 1 and 4). They may
  // overlap. A target that keeps what it was given may send only those parts on; by default
  // the whole frame is drawn.
  virtual void DrawChanged(int x, int y, const gfx::Bitmap& src,
                           std::span<const gfx::Rect> changed) {
    static_cast<void>(changed);
    Draw(x, y, src);
  }
};

}  // namespace vorn::scene
