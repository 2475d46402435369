#include "scene/frame_restorer.h"

#include <algorithm>

namespace vorn::scene {

namespace {

bool Meet(const gfx::Rect& a, const gfx::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const gfx::Rect& outer, const gfx::Rect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

FrameRestorer::FrameRestorer(gfx::Bitmap& back) : back_(back), plain_(back) {
  restored_.reserve(2 * gfx::DamageList::kMaxRects);
  changed_.reserve(4 * gfx::DamageList::kMaxRects);
}

void FrameRestorer::Restore(const gfx::Rect& r) {
  plain_.CopyRect(r, *background_, r);
  restored_.push_back(r);
}

void FrameRestorer::RestoreHeldMeeting(const gfx::Rect& r) {
  std::erase_if(held_, [&](const Kept& h) {
    if (!Meet(h.place, r)) return false;
    Restore(h.place);
    return true;
  });
}

bool FrameRestorer::Begin(const gfx::Bitmap& background) {
  restored_.clear();
  written_.Clear();
  if (&background != background_) {
    background_ = &background;
    plain_.Draw(0, 0, background);
    held_.clear();
    kept_.clear();
    drawn_.Clear();
    return false;
  }
  // What stayed intact to the end of the last frame may be drawn again the same.
  held_.swap(kept_);
  kept_.clear();
  for (const gfx::Rect& d : drawn_.rects()) {
    // Inside a held place, whose copy covers every pixel of it: put back along with it.
    if (std::any_of(held_.begin(), held_.end(),
                    [&](const Kept& h) { return Contains(h.place, d); })) {
      continue;
    }
    RestoreHeldMeeting(d);
    Restore(d);
  }
  drawn_.Clear();
  return true;
}

bool FrameRestorer::BeforeDraw(const gfx::Rect& r, const gfx::CopyKey* copy) {
  drawn_.Add(r);
  const bool stable = copy != nullptr && IsStableSource(copy->src);
  if (stable) {
    // Anything that had drawn here in this frame would have put the background back and
    // ended the wait: the last frame's pixels of this copy are still in place.
    const auto held = std::find_if(held_.begin(), held_.end(), [&](const Kept& h) {
      return h.place == r && h.copy == *copy;
    });
    if (held != held_.end()) {
      kept_.push_back(*held);
      held_.erase(held);
      return false;
    }
  }
  RestoreHeldMeeting(r);
  std::erase_if(kept_, [&](const Kept& k) { return Meet(k.place, r); });
  if (stable) kept_.push_back({r, *copy});
  written_.Add(r);
  return true;
}

std::span<const gfx::Rect> FrameRestorer::End() {
  for (const Kept& h : held_) {
    Restore(h.place);
    std::erase_if(kept_, [&](const Kept& k) { return Meet(k.place, h.place); });
  }
  held_.clear();
  changed_.assign(restored_.begin(), restored_.end());
  changed_.insert(changed_.end(), written_.rects().begin(), written_.rects().end());
  return changed_;
}

void FrameRestorer::AddStableSource(const gfx::Bitmap* source) {
  if (source != nullptr && !IsStableSource(source)) stable_.push_back(source);
}

bool FrameRestorer::IsStableSource(const gfx::Bitmap* source) const {
  return std::find(stable_.begin(), stable_.end(), source) != stable_.end();
}

void FrameRestorer::ForgetSources() {
  // A held place still waits for its background; it gets it now rather than never.
  for (const Kept& h : held_) Restore(h.place);
  held_.clear();
  kept_.clear();
  stable_.clear();
}

}  // namespace vorn::scene
