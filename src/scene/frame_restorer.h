#pragma once

#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/damage.h"

namespace vorn::scene {

// Puts the background back under each frame's drawing, and spares what a frame draws again
// exactly as the frame before it did.
//
// A frame is drawn over the last one: Begin puts the background back where the last frame
// drew, the frame draws on a canvas this object watches (Canvas::WatchDraws), and End
// returns the parts of the bitmap that differ from the last frame.
//
// A copy from a stable source (a picture whose pixels do not change while it is registered)
// is remembered with its place while nothing drawn after it has touched that place. When the
// next frame makes the same copy to the same place before anything else has drawn there,
// its pixels are still in place: the background is not put back there, the copy is spared,
// and the place is not among the changes. Putting the background back at a remembered place
// therefore waits until something else draws there, or the frame ends. The status panel and
// the logo banner, the same in frame after frame, so cost nothing and are sent nowhere.
class FrameRestorer final : public gfx::DrawWatcher {
 public:
  // `back`, the bitmap frames are composed in, is borrowed.
  explicit FrameRestorer(gfx::Bitmap& back);
  FrameRestorer(const FrameRestorer&) = delete;
  FrameRestorer& operator=(const FrameRestorer&) = delete;

  // Starts a frame over `background` (borrowed until the next Begin): the whole background
  // the first time and whenever it is another bitmap, which returns false (the frame then
  // differs everywhere); else only where the last frame drew, which returns true.
  bool Begin(const gfx::Bitmap& background);

  bool BeforeDraw(const gfx::Rect& r, const gfx::CopyKey* copy) override;

  // Ends the frame: the background goes back where it still waited. Returns the parts that
  // differ from the last frame (they may overlap); valid until the next Begin.
  std::span<const gfx::Rect> End();

  // Copies from `source` may be spared from now on; it must stay alive and unchanged until
  // ForgetSources.
  void AddStableSource(const gfx::Bitmap* source);
  bool IsStableSource(const gfx::Bitmap* source) const;
  // No source is stable any more and no copy is remembered (a source is about to change or
  // go). Safe in the middle of a frame.
  void ForgetSources();

 private:
  struct Kept {
    gfx::Rect place;
    gfx::CopyKey copy;
  };

  void Restore(const gfx::Rect& r);
  // Puts the background back at every held place that meets r, and forgets those places.
  void RestoreHeldMeeting(const gfx::Rect& r);

  gfx::Bitmap& back_;
  gfx::Canvas plain_;  // back_ without a watcher, for putting the background back
  const gfx::Bitmap* background_ = nullptr;
  std::vector<const gfx::Bitmap*> stable_;
  gfx::DamageList drawn_;              // every place drawn since the last Begin
  gfx::DamageList written_;            // of those, the ones really written
  std::vector<gfx::Rect> restored_;    // where the background went back in this frame
  std::vector<Kept> held_;             // last frame's copies whose place waits for them
  std::vector<Kept> kept_;             // this frame's copies still intact
  std::vector<gfx::Rect> changed_;
};

}  // namespace vorn::scene
