#include "scene/frame_restorer.h"

#include <algorithm>
#include <cstdint>

namespace vorn::scene {

FrameRestorer::FrameRestorer(gfx::Bitmap& back) : back_(back), plain_(back) {
  drawn_.reserve(256);
  held_.reserve(256);
  changed_.reserve(2 * gfx::DamageList::kMaxRects);
}

bool FrameRestorer::Reproducible(const gfx::DrawKey& op) const {
  return op.src == nullptr || std::find(stable_.begin(), stable_.end(), op.src) != stable_.end();
}

void FrameRestorer::Restore(const gfx::Rect& r, bool changes) {
  if (uniform_) {
    plain_.FillRect(r, uniform_colour_);  // the same pixels without reading the background
  } else {
    plain_.CopyRect(r, *background_, r);
  }
  if (changes) restored_.Add(r);
}

void FrameRestorer::DrawAgain(const gfx::DrawKey& op) {
  using Kind = gfx::DrawKey::Kind;
  switch (op.kind) {
    case Kind::kFill:
      plain_.FillRect(op.to, op.colour);
      break;
    case Kind::kCopy:
      plain_.CopyRect(op.to, *op.src, op.from);
      break;
    case Kind::kTransparent:
      plain_.DrawTransparent(op.to.left, op.to.top, *op.src, op.from);
      break;
    case Kind::kLine:
      plain_.pen = {op.colour, op.width};
      plain_.MoveTo(op.to.left, op.to.top);
      plain_.LineTo(op.to.right, op.to.bottom);
      break;
  }
}

void FrameRestorer::Release(Group& group) {
  group.held = false;
  for (std::size_t i = 0; i < group.count; ++i) {
    // Only the places of the operations that have not come again can change: a pixel of a
    // spared one gets back what the same operations in the same order left there before,
    // unless a later one that has not come again had drawn over it, whose place tells.
    Restore(held_[group.first + i].place, i >= group.next);
  }
  // Nothing else has drawn on these places in this frame (it would have released the group
  // first), so the operations spared so far, drawn now in their order, leave what drawing
  // them at their time would have.
  for (std::size_t k = 0; k < group.next; ++k) DrawAgain(held_[group.first + k].op);
}

void FrameRestorer::ReleaseMeeting(const gfx::Rect& r) {
  for (Group& group : groups_) {
    if (!group.held || !gfx::Overlaps(group.bounds, r)) continue;
    const auto first = held_.begin() + static_cast<std::ptrdiff_t>(group.first);
    if (std::any_of(first, first + static_cast<std::ptrdiff_t>(group.count),
                    [&](const Drawn& op) { return gfx::Overlaps(op.place, r); })) {
      Release(group);
    }
  }
}

void FrameRestorer::ReleaseAll() {
  for (Group& group : groups_) {
    if (group.held && group.next < group.count) Release(group);
    group.held = false;
  }
}

void FrameRestorer::HoldFrom(const std::vector<Drawn>& drawn) {
  held_.clear();
  groups_.clear();
  held_index_.assign(drawn.size(), 0);
  // The reproducible operations fall into components, each the operations whose places
  // meet one another, directly or through others. A component may be held when none of its
  // places meets an operation that is not reproducible: its pixels are then its own work.
  reproducible_.clear();
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i].reproducible) reproducible_.push_back(i);
  }
  const std::size_t count = reproducible_.size();
  // Per reproducible operation: 0 unseen, 1 in a component, 2 meets one not reproducible.
  state_.assign(count, 0);
  for (std::size_t a = 0; a < count; ++a) {
    const gfx::Rect& place = drawn[reproducible_[a]].place;
    if (std::any_of(drawn.begin(), drawn.end(), [&](const Drawn& other) {
          return !other.reproducible && gfx::Overlaps(other.place, place);
        })) {
      state_[a] = 2;
    }
  }
  std::vector<std::size_t>& component = scratch_;
  for (std::size_t first = 0; first < count; ++first) {
    if (state_[first] == 1) continue;
    // Grows the component from `first`, stained ones (state 2) included, so that a stain
    // anywhere in it keeps all of it from being held.
    bool stained = state_[first] == 2;
    state_[first] = 1;
    component.assign(1, first);
    for (std::size_t m = 0; m < component.size(); ++m) {
      const gfx::Rect& place = drawn[reproducible_[component[m]]].place;
      for (std::size_t b = first + 1; b < count; ++b) {
        if (state_[b] != 1 && gfx::Overlaps(place, drawn[reproducible_[b]].place)) {
          stained = stained || state_[b] == 2;
          state_[b] = 1;
          component.push_back(b);
        }
      }
    }
    if (stained) continue;
    std::sort(component.begin(), component.end());  // drawing order
    Group group;
    group.first = held_.size();
    group.count = component.size();
    group.bounds = drawn[reproducible_[component.front()]].place;
    for (const std::size_t m : component) {
      const Drawn& op = drawn[reproducible_[m]];
      group.bounds = gfx::Union(group.bounds, op.place);
      held_.push_back(op);
      held_index_[reproducible_[m]] = 1;
    }
    groups_.push_back(group);
  }
}

bool FrameRestorer::Begin(const gfx::Bitmap& background) {
  restored_.Clear();
  written_.Clear();
  if (&background != background_) {
    background_ = &background;
    plain_.Draw(0, 0, background);
    // A background of one colour (the black one, the usual choice) is put back by filling.
    const std::span<const gfx::Color> pixels = background.Pixels();
    uniform_ = background.width() == back_.width() && background.height() == back_.height() &&
               !pixels.empty() &&
               std::all_of(pixels.begin(), pixels.end(),
                           [&](gfx::Color c) { return c == pixels.front(); });
    uniform_colour_ = uniform_ ? pixels.front() : gfx::kBlack;
    drawn_.clear();
    held_.clear();
    groups_.clear();
    return false;
  }
  HoldFrom(drawn_);
  // Everything else the last frame drew goes back to the background now; none of it meets
  // a held group.
  for (std::size_t i = 0; i < drawn_.size(); ++i) {
    if (!held_index_[i]) Restore(drawn_[i].place);
  }
  drawn_.clear();
  return true;
}

bool FrameRestorer::BeforeDraw(const gfx::Rect& r, const gfx::DrawKey& op) {
  const bool reproducible = Reproducible(op);
  drawn_.push_back({r, op, reproducible});
  if (reproducible) {
    for (Group& group : groups_) {
      if (!group.held || group.next == group.count) continue;
      const Drawn& expected = held_[group.first + group.next];
      if (expected.place == r && expected.op == op) {
        ++group.next;
        return false;
      }
    }
  }
  ReleaseMeeting(r);
  written_.Add(r);
  return true;
}

std::span<const gfx::Rect> FrameRestorer::End() {
  ReleaseAll();
  changed_.assign(restored_.rects().begin(), restored_.rects().end());
  changed_.insert(changed_.end(), written_.rects().begin(), written_.rects().end());
  MergeOverlapping(changed_);
  return changed_;
}

void MergeOverlapping(std::vector<gfx::Rect>& rects) {
  // A sprite that moved a little is listed where it was (put back) and where it is (drawn):
  // two rectangles that mostly overlap, which whoever sends the changes would look at twice.
  // Two that meet become their bounding box when that box is no larger than the two
  // together, until no such pair is left.
  auto area = [](const gfx::Rect& r) { return std::int64_t{r.Width()} * r.Height(); };
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        if (!gfx::Overlaps(rects[i], rects[j])) continue;
        const gfx::Rect box = gfx::Union(rects[i], rects[j]);
        if (area(box) > area(rects[i]) + area(rects[j])) continue;
        rects[i] = box;
        rects[j] = rects.back();
        rects.pop_back();
        merged = true;
        --j;
      }
    }
  }
}

void FrameRestorer::AddStableSource(const gfx::Bitmap* source) {
  if (source != nullptr && std::find(stable_.begin(), stable_.end(), source) == stable_.end()) {
    stable_.push_back(source);
  }
}

void FrameRestorer::ForgetSources() {
  // Groups half drawn again are completed from the sources while they are still as they
  // were; whatever has been drawn is drawn and goes back to the background next frame.
  ReleaseAll();
  for (Drawn& d : drawn_) d.reproducible = false;
  stable_.clear();
}

}  // namespace vorn::scene
