#pragma once

#include <cstddef>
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
// Every drawing operation writes pixels fixed by its arguments (gfx::DrawKey), so one that
// needs no source, or whose source is stable (a picture whose pixels do not change while it
// is registered), writes the same again when it comes again. The last frame's reproducible
// operations, in groups whose places meet one another and meet nothing else drawn in that
// frame, are held: their pixels stay where they are. When this frame draws a group's
// operations again in the same order, each is spared, and a group drawn again whole is
// neither put back nor among the changes. When anything else draws where a group lies, or
// the frame ends before the group is complete, the group gives way: its places get the
// background back and the operations already spared are drawn after all, which leaves
// exactly what drawing everything afresh would have. The status panel and the logo banner,
// the same in frame after frame, so cost nothing and are sent nowhere.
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

  bool BeforeDraw(const gfx::Rect& r, const gfx::DrawKey& op) override;

  // Ends the frame: held groups not drawn again whole give way. Returns the parts that
  // differ from the last frame (they may overlap); valid until the next Begin.
  std::span<const gfx::Rect> End();

  // Copies from `source` may be spared from now on; it must stay alive and unchanged until
  // ForgetSources.
  void AddStableSource(const gfx::Bitmap* source);
  // No source is stable any more and nothing drawn so far is held for the next frame (a
  // source is about to change or go). Safe in the middle of a frame.
  void ForgetSources();

 private:
  struct Drawn {
    gfx::Rect place;
    gfx::DrawKey op;
    bool reproducible;
  };
  struct Group {
    std::size_t first = 0;  // its operations: held_[first, first + count), in drawing order
    std::size_t count = 0;
    std::size_t next = 0;   // how many have come again so far
    gfx::Rect bounds;
    bool held = true;  // false once it has given way
  };

  bool Reproducible(const gfx::DrawKey& op) const;
  // Puts the background back at r, and counts r among the changes unless told it does not
  // change (it is drawn again as it was).
  void Restore(const gfx::Rect& r, bool changes = true);
  // Forms the groups of the last frame's reproducible operations that may be held.
  void HoldFrom(const std::vector<Drawn>& drawn);
  // Gives way: the group's places get the background back and its spared operations are
  // drawn after all.
  void Release(Group& group);
  void ReleaseMeeting(const gfx::Rect& r);
  void ReleaseAll();
  void DrawAgain(const gfx::DrawKey& op);

  gfx::Bitmap& back_;
  gfx::Canvas plain_;  // back_ without a watcher: for the background and drawing again
  const gfx::Bitmap* background_ = nullptr;
  bool uniform_ = false;  // every pixel of the background has uniform_colour_
  gfx::Color uniform_colour_ = gfx::kBlack;
  std::vector<const gfx::Bitmap*> stable_;
  std::vector<Drawn> drawn_;          // every operation since the last Begin, in order
  std::vector<Drawn> held_;           // the last frame's held operations
  std::vector<Group> groups_;         // and their groups
  gfx::DamageList written_;           // where this frame really wrote
  gfx::DamageList restored_;          // where the background went back in this frame
  std::vector<gfx::Rect> changed_;
  std::vector<char> held_index_;  // HoldFrom's: which of the last frame's operations it held
  std::vector<std::size_t> reproducible_;  // HoldFrom's
  std::vector<char> state_;                // HoldFrom's
  std::vector<std::size_t> scratch_;       // HoldFrom's
};

// Joins rectangles that meet into their bounding box wherever that box is no larger than
// the two together; the union of all is unchanged or grows only into such boxes.
void MergeOverlapping(std::vector<gfx::Rect>& rects);

}  // namespace vorn::scene
