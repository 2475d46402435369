#include "platform/x11/buffered_window_target.h"

#include <algorithm>

#include "gfx/rect.h"
#include "saver/zoom.h"

namespace vorn::x11 {
BufferedWindowTarget::BufferedWindowTarget(WindowPresenter& presenter, std::int32_t window_width,
                                           std::int32_t window_height, bool fit_playfield,
                                           saver::ZoomMode zoom, RenderScaler* scaler,
                                           const std::optional<gfx::Rect>& zoom_area)
    : presenter_(&presenter),
      scaler_(scaler),
      fit_playfield_(fit_playfield),
      zoom_(zoom),
      zoom_area_(zoom_area),
      canvas_(logical_) {
  window_width_ = -1;  // so that Resize sets everything up
  window_height_ = -1;
  Resize(window_width, window_height);
}

void BufferedWindowTarget::MarkDirty(const gfx::Rect& r) {
  dirty_.Add(gfx::Intersect(r, {0, 0, logical_.width(), logical_.height()}));
}

void BufferedWindowTarget::FillRect(const gfx::Rect& r, gfx::Color c) {
  canvas_.FillRect(r, c);
  // FillRect takes swapped corners as GDI does.
  MarkDirty({std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
             std::max(r.top, r.bottom)});
}

void BufferedWindowTarget::Draw(int x, int y, const gfx::Bitmap& src) {
  canvas_.Draw(x, y, src);
  MarkDirty({x, y, x + src.width(), y + src.height()});
  holds_frame_ = true;
}

void BufferedWindowTarget::DrawChanged(int x, int y, const gfx::Bitmap& src,
                                       std::span<const gfx::Rect> changed) {
  // A picture made anew since the last frame (a new size) holds none of it.
  if (!holds_frame_) {
    Draw(x, y, src);
    return;
  }
  for (std::size_t i = 0; i < changed.size(); ++i) {
    const gfx::Rect part = gfx::Intersect(changed[i], {0, 0, src.width(), src.height()});
    if (gfx::Empty(part)) continue;
    // Listed twice (restored and drawn again at the same place): copied once.
    if (std::any_of(changed.begin(), changed.begin() + static_cast<std::ptrdiff_t>(i),
                    [&](const gfx::Rect& done) { return gfx::Contains(done, part); })) {
      continue;
    }
    const gfx::Rect to{x + part.left, y + part.top, x + part.right, y + part.bottom};
    canvas_.CopyRect(to, src, part);
    MarkDirty(to);
  }
}

void BufferedWindowTarget::PresentScaled(bool everything) {
  if (server_scales_) {
    const gfx::Rect all{0, 0, logical_.width(), logical_.height()};
    if (everything) {
      scaler_->Show(logical_, {&all, 1}, true);
    } else {
      scaler_->Show(logical_, dirty_.rects(), false);
    }
    return;
  }
  // The whole picture is scaled each time: the frame covers nearly all of it anyway.
  saver::ZoomLayout zoom;
  zoom.dest = layout_.dest;
  zoom.smooth = layout_.smooth;
  saver::PaintZoomed(scaled_, zoom, logical_);
  presenter_->PutAt(scaled_, 0, 0,
                    everything ? gfx::Rect{0, 0, scaled_.width(), scaled_.height()} : layout_.dest);
}

void BufferedWindowTarget::Present() {
  if (dirty_.empty()) return;
  if (!layout_.scaled) {
    // One put for all the parts: sent together, with one wait for the server.
    presenter_->PutParts(logical_, 0, 0, {0, 0, logical_.width(), logical_.height()},
                         dirty_.rects());
  } else {
    PresentScaled(false);
  }
  dirty_.Clear();
}

void BufferedWindowTarget::PresentAll() {
  if (!layout_.scaled) {
    presenter_->PutAt(logical_, 0, 0, {0, 0, logical_.width(), logical_.height()});
  } else {
    PresentScaled(true);
  }
  dirty_.Clear();
}

bool BufferedWindowTarget::Resize(std::int32_t window_width, std::int32_t window_height) {
  if (window_width == window_width_ && window_height == window_height_) return false;
  window_width_ = window_width;
  window_height_ = window_height;
  const linux_host::FrameLayout old = layout_;
  layout_ = linux_host::LayoutFor(window_width, window_height, fit_playfield_, zoom_, zoom_area_);
  // A picture the size of the window: the part the game never draws on stays black.
  logical_ = gfx::Bitmap(layout_.logical_width, layout_.logical_height, gfx::kBlack);
  holds_frame_ = false;
  // The server scales a zoomed picture when it can; only otherwise is the window's whole
  // picture kept here.
  server_scales_ = layout_.zoomed && scaler_ != nullptr && scaler_->SetLayout(layout_);
  scaled_ = layout_.scaled && !server_scales_
                ? gfx::Bitmap(std::max(window_width, 1), std::max(window_height, 1), gfx::kBlack)
                : gfx::Bitmap();
  dirty_.Clear();
  return old.logical_width != layout_.logical_width ||
         old.logical_height != layout_.logical_height || old.scaled != layout_.scaled ||
         !(old.dest == layout_.dest);
}

}  // namespace vorn::x11
