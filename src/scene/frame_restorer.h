#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/damage.h"
#include "gfx/rect.h"

namespace vorn::scene {

// Puts the background back under each frame's drawing, and spares what a frame draws again
// exactly as the frame before it did.
//
// A frame is drawn over the last one: Begin puts the background back where the last frame
// drew, the frame draws on a canvas this object watches (Canvas::WatchDraws), and End
// returns the parts of the bitmap that differ from the last frame.
//
// Every drawing operation writes pixels fixed by its arguments (gfx::DrawOperation), so one
// that needs no source, or whose source is stable (a picture whose pixels do not change
// while it is registered), writes the same again when it comes again. The last frame's
// reproducible operations, in groups whose places overlap one another and overlap nothing
// else drawn in that frame, are held: their pixels stay where they are. When this frame
// draws a group's operations again in the same order, each is spared, and a group drawn
// again whole is neither put back nor among the changes. When anything else draws where a
// group lies, or the frame ends before the group is complete, the group gives way: its
// places get the background back and the operations already spared are drawn after all,
// which leaves exactly what drawing everything afresh would have. The status panel and the
// logo banner, the same in frame after frame, so cost nothing and are sent nowhere.
//
// What this rests on, written here once; other places that rely on "the target holds the
// last frame" point here.
//
//  1. The back bitmap holds the last frame, with nothing on it that this object has not
//     heard of. Nothing writes it except through the watched canvas and this object: its
//     owner keeps the bitmap and the canvas to itself (TAnimate keeps both private).
//     Drawing on the watched canvas outside a frame (after End, before the next Begin, as
//     the game's restart steps its actors) is recorded as not reproducible: its places get
//     the background back at the next Begin, so it reaches no target.
//  2. A source is stable from AddStableSource until ForgetSources, which comes before the
//     source changes or goes. A stable source written all the same (its generation moved,
//     gfx::Bitmap::generation) no longer counts as stable.
//  3. The background is known by its address and its generation: another picture, or the
//     same one prepared again in place, is put back whole at the next Begin.
//  4. A target that got the last frame and is then given only the parts End returns holds
//     this frame: every pixel that differs from the last frame lies in one of them.
//
// The self-check (SetSelfCheck; on in the unit tests and the soak) checks the outcome at
// every End: the frame equals the frame drawn afresh, the background and then every
// operation of the frame in order, each as it was when drawn; and every pixel that differs
// from the last frame lies in a returned part. A finding ends the program with a message
// (SelfCheckFailed), so that no run can pass over it.
class FrameRestorer final : public gfx::DrawWatcher {
 public:
  // `back`, the bitmap frames are composed in, is borrowed. The self-check is on when
  // SetSelfCheckByDefault said so.
  explicit FrameRestorer(gfx::Bitmap& back);
  FrameRestorer(const FrameRestorer&) = delete;
  FrameRestorer& operator=(const FrameRestorer&) = delete;

  // Starts a frame over `background` (borrowed until the next Begin): the whole background
  // the first time and whenever it is another bitmap or has been written since (invariant
  // 3), which returns false (the frame then differs everywhere); else only where the last
  // frame drew, which returns true.
  bool Begin(const gfx::Bitmap& background);

  bool BeforeDraw(const gfx::Rect& r, const gfx::DrawOperation& op) override;

  // Ends the frame: held groups not drawn again whole give way. Returns the parts that
  // differ from the last frame (they may overlap); valid until the next Begin.
  std::span<const gfx::Rect> End();

  // Copies from `source` may be spared from now on; it must stay alive and unchanged until
  // ForgetSources (invariant 2).
  void AddStableSource(const gfx::Bitmap* source);
  // No source is stable any more and nothing drawn so far is held for the next frame (a
  // source is about to change or go). Safe in the middle of a frame.
  void ForgetSources();

  // The self-check, for this object and for those made from now on.
  void SetSelfCheck(bool on);
  bool self_check() const { return self_check_; }
  static void SetSelfCheckByDefault(bool on);

 private:
  struct Drawn {
    gfx::Rect place;
    gfx::DrawOperation op;
    bool reproducible;
  };
  struct Group {
    std::size_t first = 0;  // its operations: held_[first, first + count), in drawing order
    std::size_t count = 0;
    std::size_t next = 0;  // how many have come again so far
    gfx::Rect bounds;
    bool held = true;  // false once it has given way
  };
  struct StableSource {
    const gfx::Bitmap* bitmap;
    std::uint64_t generation;  // when it was registered
  };
  // HoldFrom's mark of each reproducible operation of the last frame.
  enum class Mark : std::uint8_t {
    kFree,     // in no component yet
    kStained,  // in no component yet, and overlaps an operation that is not reproducible
    kTaken,    // in a component
  };

  bool Reproducible(const gfx::DrawOperation& op) const;
  // Puts the background back at r, and counts r among the changes unless told it does not
  // change (it is drawn again as it was).
  void Restore(const gfx::Rect& r, bool changes = true);
  // Forms the groups of the last frame's reproducible operations that may be held.
  void HoldFrom(const std::vector<Drawn>& drawn);
  // Gives way: the group's places get the background back and its spared operations are
  // drawn after all.
  void Release(Group& group);
  void ReleaseOverlapping(const gfx::Rect& r);
  void ReleaseAll();
  static void DrawAgain(gfx::Canvas& canvas, const gfx::DrawOperation& op);
  // The self-check at End; `changed` is what End returns.
  void CheckFrame(std::span<const gfx::Rect> changed);

  gfx::Bitmap& back_;
  gfx::Canvas plain_;  // back_ without a watcher: for the background and drawing again
  const gfx::Bitmap* background_ = nullptr;
  std::uint64_t background_generation_ = 0;
  bool uniform_ = false;  // every pixel of the background has uniform_color_
  gfx::Color uniform_color_ = gfx::kBlack;
  bool in_frame_ = false;  // between Begin and End
  std::vector<StableSource> stable_;
  std::vector<Drawn> drawn_;   // every operation since the last Begin, in order
  std::vector<Drawn> held_;    // the last frame's held operations
  std::vector<Group> groups_;  // and their groups
  gfx::DamageList written_;    // where this frame really wrote
  gfx::DamageList restored_;   // where the background went back in this frame
  std::vector<gfx::Rect> changed_;
  std::vector<char> was_held_;             // HoldFrom's: per operation of the last frame
  std::vector<std::size_t> reproducible_;  // HoldFrom's
  std::vector<Mark> marks_;                // HoldFrom's, per entry of reproducible_
  std::vector<std::size_t> scratch_;       // HoldFrom's

  // The self-check's: the frame drawn afresh, and the last frame as a target sent only the
  // changes holds it.
  bool self_check_;
  bool checking_ = false;  // this frame: self_check_ as it was at Begin
  gfx::Bitmap fresh_;
  gfx::Canvas fresh_canvas_;
  gfx::Bitmap last_;
  bool last_valid_ = false;            // last_ holds the last frame and this one began partly
  std::uint64_t frames_ = 0;
};

// What the self-check does with a finding: writes `what` to the standard error and ends
// the program at once (std::abort), in every build.
[[noreturn]] void SelfCheckFailed(const std::string& what);

// Joins rectangles that overlap into their bounding box wherever that box is no larger
// than the two together; the union of all is unchanged or grows only into such boxes.
void MergeOverlapping(std::vector<gfx::Rect>& rects);

}  // namespace vorn::scene
