/*
 * Passes fills and frames straight to the presenter, remembering just the last fill's colour and
 * the last frame's rectangle, from which PresentAll works out what to repaint.
 */
#include "platform/x11/direct_window_target.h"

#include <algorithm>

namespace vorn::x11 {

void DirectWindowTarget::FillRect(const gfx::Rect& r, gfx::Color c) {
  fill_ = c;
  presenter_->Fill(r, c, window_);
}

void DirectWindowTarget::Draw(int x, int y, const gfx::Bitmap& src) {
  frame_ = {x, y, x + src.width(), y + src.height()};
  presenter_->PutAt(src, x, y, window_);
}

void DirectWindowTarget::DrawChanged(int x, int y, const gfx::Bitmap& src,
                                     std::span<const gfx::Rect> changed) {
  // The whole bitmap's rectangle, not just the changed parts: PresentAll keeps its bands off all
  // of it.
  frame_ = {x, y, x + src.width(), y + src.height()};
  presenter_->PutParts(src, x, y, window_, changed);
}

void DirectWindowTarget::PresentAll() {
  // Clamped so that a frame reaching past the window gives an empty band, not a negative one: a
  // left edge of -40 becomes 0.
  const gfx::Rect f{std::clamp(frame_.left, window_.left, window_.right),
                    std::clamp(frame_.top, window_.top, window_.bottom),
                    std::clamp(frame_.right, window_.left, window_.right),
                    std::clamp(frame_.bottom, window_.top, window_.bottom)};
  // The four bands around the frame, so that the frame itself does not flicker.
  presenter_->Fill({window_.left, window_.top, window_.right, f.top}, fill_, window_);
  presenter_->Fill({window_.left, f.bottom, window_.right, window_.bottom}, fill_, window_);
  // The side bands span only the frame's rows, as the two above already cover the corners.
  presenter_->Fill({window_.left, f.top, f.left, f.bottom}, fill_, window_);
  presenter_->Fill({f.right, f.top, window_.right, f.bottom}, fill_, window_);
  presenter_->Repeat();
}

}  // namespace vorn::x11
