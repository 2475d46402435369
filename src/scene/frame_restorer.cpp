#include "scene/frame_restorer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vorn::scene {

namespace {

std::atomic<bool> self_check_by_default{false};

}  // namespace

void SelfCheckFailed(const std::string& what) {
  std::fprintf(stderr, "vorn: self-check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

FrameRestorer::FrameRestorer(gfx::Bitmap& back)
    : back_(back), plain_(back), self_check_(self_check_by_default.load()), fresh_canvas_(fresh_) {
  drawn_.reserve(256);
  held_.reserve(256);
  changed_.reserve(2 * gfx::DamageList::kMaxRects);
}

void FrameRestorer::SetSelfCheckByDefault(bool on) {
  self_check_by_default.store(on);
}

void FrameRestorer::SetSelfCheck(bool on) {
  self_check_ = on;
}

bool FrameRestorer::Reproducible(const gfx::DrawOperation& op) const {
  return op.src == nullptr ||
         std::any_of(stable_.begin(), stable_.end(), [&](const StableSource& s) {
           return s.bitmap == op.src && s.generation == op.src->generation();
         });
}

void FrameRestorer::Restore(const gfx::Rect& r, bool changes) {
  if (uniform_) {
    plain_.FillRect(r, uniform_color_);  // the same pixels without reading the background
  } else {
    plain_.CopyRect(r, *background_, r);
  }
  if (changes) restored_.Add(r);
}

void FrameRestorer::DrawAgain(gfx::Canvas& canvas, const gfx::DrawOperation& op) {
  using Kind = gfx::DrawOperation::Kind;
  switch (op.kind) {
    case Kind::kFill:
      canvas.FillRect(op.to, op.color);
      break;
    case Kind::kCopy:
      canvas.CopyRect(op.to, *op.src, op.from);
      break;
    case Kind::kTransparent:
      canvas.DrawTransparent(op.to.left, op.to.top, *op.src, op.from);
      break;
    case Kind::kLine:
      canvas.pen = {op.color, op.width};
      canvas.MoveTo(op.to.left, op.to.top);
      canvas.LineTo(op.to.right, op.to.bottom);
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
  for (std::size_t k = 0; k < group.next; ++k) DrawAgain(plain_, held_[group.first + k].op);
}

void FrameRestorer::ReleaseOverlapping(const gfx::Rect& r) {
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
  was_held_.assign(drawn.size(), 0);
  // The reproducible operations fall into components, each the operations whose places
  // overlap one another, directly or through others. A component may be held when none of
  // its places overlaps an operation that is not reproducible: its pixels are then its own
  // work.
  reproducible_.clear();
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i].reproducible) reproducible_.push_back(i);
  }
  const std::size_t count = reproducible_.size();
  marks_.assign(count, Mark::kFree);
  for (std::size_t a = 0; a < count; ++a) {
    const gfx::Rect& place = drawn[reproducible_[a]].place;
    if (std::any_of(drawn.begin(), drawn.end(), [&](const Drawn& other) {
          return !other.reproducible && gfx::Overlaps(other.place, place);
        })) {
      marks_[a] = Mark::kStained;
    }
  }
  std::vector<std::size_t>& component = scratch_;
  for (std::size_t first = 0; first < count; ++first) {
    if (marks_[first] == Mark::kTaken) continue;
    // Grows the component from `first`, stained ones included, so that a stain anywhere in
    // it keeps all of it from being held.
    bool stained = marks_[first] == Mark::kStained;
    marks_[first] = Mark::kTaken;
    component.assign(1, first);
    for (std::size_t m = 0; m < component.size(); ++m) {
      const gfx::Rect& place = drawn[reproducible_[component[m]]].place;
      for (std::size_t b = first + 1; b < count; ++b) {
        if (marks_[b] != Mark::kTaken && gfx::Overlaps(place, drawn[reproducible_[b]].place)) {
          stained = stained || marks_[b] == Mark::kStained;
          marks_[b] = Mark::kTaken;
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
      was_held_[reproducible_[m]] = 1;
    }
    groups_.push_back(group);
  }
}

bool FrameRestorer::Begin(const gfx::Bitmap& background) {
  restored_.Clear();
  written_.Clear();
  in_frame_ = true;
  ++frames_;
  bool partial = true;
  if (&background != background_ || background.generation() != background_generation_) {
    background_ = &background;
    background_generation_ = background.generation();
    plain_.Draw(0, 0, background);
    // A background of one colour (the black one, the usual choice) is put back by filling.
    const std::span<const gfx::Color> pixels = background.Pixels();
    uniform_ = background.width() == back_.width() && background.height() == back_.height() &&
               !pixels.empty() && std::all_of(pixels.begin(), pixels.end(), [&](gfx::Color c) {
                 return c == pixels.front();
               });
    uniform_color_ = uniform_ ? pixels.front() : gfx::kBlack;
    drawn_.clear();
    held_.clear();
    groups_.clear();
    partial = false;
  } else {
    HoldFrom(drawn_);
    // Everything else the last frame drew goes back to the background now, and so does
    // whatever was drawn after it ended (it is not reproducible); none of it overlaps a
    // held group.
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
      if (!was_held_[i]) Restore(drawn_[i].place);
    }
    drawn_.clear();
  }
  checking_ = self_check_;
  if (checking_) {
    // Drawn afresh: what lies outside the background stays as it is, in both.
    if (background.width() == back_.width() && background.height() == back_.height()) {
      fresh_ = background;
    } else {
      fresh_ = back_;
      fresh_canvas_.Draw(0, 0, background);
    }
    last_valid_ = last_valid_ && partial;
  } else {
    last_valid_ = false;
  }
  return partial;
}

bool FrameRestorer::BeforeDraw(const gfx::Rect& r, const gfx::DrawOperation& op) {
  if (!in_frame_) {
    // Drawn over the frame that went out: never held, and put back at the next Begin.
    drawn_.push_back({r, op, false});
    return true;
  }
  if (checking_) DrawAgain(fresh_canvas_, op);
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
  ReleaseOverlapping(r);
  written_.Add(r);
  return true;
}

std::span<const gfx::Rect> FrameRestorer::End() {
  ReleaseAll();
  in_frame_ = false;
  changed_.assign(restored_.rects().begin(), restored_.rects().end());
  changed_.insert(changed_.end(), written_.rects().begin(), written_.rects().end());
  MergeOverlapping(changed_);
  if (checking_) CheckFrame(changed_);
  return changed_;
}

void FrameRestorer::CheckFrame(std::span<const gfx::Rect> changed) {
  // Each look is one comparison of whole bitmaps (the sanitizers' builds run this every frame
  // of the soak); only a finding is looked for pixel by pixel, to name it.
  auto same = [](const gfx::Bitmap& a, const gfx::Bitmap& b) {
    const std::span<const gfx::Color> pa = a.Pixels();
    const std::span<const gfx::Color> pb = b.Pixels();
    return pa.size() == pb.size() && std::memcmp(pa.data(), pb.data(), pa.size_bytes()) == 0;
  };
  auto fail = [&](const char* what, const gfx::Bitmap& other) {
    for (int y = 0; y < back_.height(); ++y) {
      for (int x = 0; x < back_.width(); ++x) {
        const gfx::Color here = back_.Pixel(x, y);
        const gfx::Color there = other.Pixel(x, y);
        if (here == there) continue;
        char text[200];
        std::snprintf(text, sizeof text,
                      "frame %llu, pixel (%d, %d): %s (0x%06x here, 0x%06x there)",
                      static_cast<unsigned long long>(frames_), x, y, what,
                      static_cast<unsigned>(here), static_cast<unsigned>(there));
        SelfCheckFailed(text);
      }
    }
    SelfCheckFailed(what);
  };
  if (!same(back_, fresh_)) fail("the frame differs from the frame drawn afresh", fresh_);
  if (last_valid_) {
    // last_ is what a target that got the last frame holds; sent only the reported changes,
    // it must hold this frame.
    const gfx::Rect whole{0, 0, back_.width(), back_.height()};
    for (const gfx::Rect& r : changed) {
      const gfx::Rect in = gfx::Intersect(r, whole);
      if (gfx::Empty(in)) continue;
      for (int y = in.top; y < in.bottom; ++y) {
        std::memcpy(last_.Row(y) + in.left, std::as_const(back_).Row(y) + in.left,
                    sizeof(gfx::Color) * static_cast<std::size_t>(in.Width()));
      }
    }
    if (!same(back_, last_)) fail("changed since the last frame but in no reported change", last_);
  } else {
    last_ = back_;
  }
  last_valid_ = true;
}

void MergeOverlapping(std::vector<gfx::Rect>& rects) {
  // A sprite that moved a little is listed where it was (put back) and where it is (drawn):
  // two rectangles that mostly overlap, which whoever sends the changes would look at twice.
  // Two that overlap become their bounding box when that box is no larger than the two
  // together, until no such pair is left.
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        if (!gfx::Overlaps(rects[i], rects[j])) continue;
        const gfx::Rect box = gfx::Union(rects[i], rects[j]);
        if (gfx::Area(box) > gfx::Area(rects[i]) + gfx::Area(rects[j])) continue;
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
  if (source == nullptr) return;
  const auto known = std::find_if(stable_.begin(), stable_.end(),
                                  [&](const StableSource& s) { return s.bitmap == source; });
  // One known already keeps the generation it was trusted at: written since, it stays
  // untrusted until ForgetSources, for what was held from it holds its old pixels.
  if (known == stable_.end()) stable_.push_back({source, source->generation()});
}

void FrameRestorer::ForgetSources() {
  // Groups half drawn again are completed from the sources while they are still as they
  // were; whatever has been drawn is drawn and goes back to the background next frame.
  ReleaseAll();
  for (Drawn& d : drawn_) d.reproducible = false;
  stable_.clear();
}

}  // namespace vorn::scene
