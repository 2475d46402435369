#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/color.h"
#include "gfx/damage.h"
#include "platform/linux/layout.h"
#include "platform/x11/render_scaler.h"
#include "platform/x11/window_presenter.h"
#include "saver/zoom.h"
#include "scene/target.h"

namespace vorn::x11 {

// A target that keeps a picture of the screen the game believes in (see
// linux_host::FrameLayout) and shows it on the window after each frame, scaled when the layout
// asks for it: the target of the preview, of the hack's window, whose size may change, and of
// the zoomed full screen. Only what the frame changed is sent; an Expose or a new size sends
// everything. Main thread only: the scene draws on it inside the frame, the loop presents it
// right after.
class BufferedWindowTarget final : public scene::TargetCanvas {
 public:
  // `scaler` may be null: a scaled picture is then scaled here, in memory.
  BufferedWindowTarget(WindowPresenter& presenter, std::int32_t window_width,
                       std::int32_t window_height, bool fit_playfield,
                       saver::ZoomMode zoom = saver::ZoomMode::AsDesigned,
                       RenderScaler* scaler = nullptr,
                       const std::optional<gfx::Rect>& zoom_area = std::nullopt);

  void FillRect(const gfx::Rect& r, gfx::Color c) override;
  void Draw(int x, int y, const gfx::Bitmap& src) override;
  // Only the changed parts are copied into the picture and shown (why that is enough:
  // scene/frame_restorer.h, the restorer's rules).
  void DrawChanged(int x, int y, const gfx::Bitmap& src,
                   std::span<const gfx::Rect> changed) override;

  // Shows what changed since the last call.
  void Present();
  // Shows everything (after an Expose).
  void PresentAll();
  // The window has a new size: a new black picture of the new layout, shown at once.
  // Returns whether the layout changed.
  bool Resize(std::int32_t window_width, std::int32_t window_height);

  const linux_host::FrameLayout& layout() const { return layout_; }
  const gfx::Bitmap& picture() const { return logical_; }

 private:
  void MarkDirty(const gfx::Rect& r);
  void PresentScaled(bool everything);

  WindowPresenter* presenter_;
  RenderScaler* scaler_;        // used for zoomed layouts when there is one
  bool server_scales_ = false;  // the current layout is scaled by scaler_
  bool fit_playfield_;
  saver::ZoomMode zoom_;
  std::optional<gfx::Rect> zoom_area_;  // where a zoomed picture is centred; the window without
  std::int32_t window_width_;
  std::int32_t window_height_;
  linux_host::FrameLayout layout_;
  gfx::Bitmap logical_;  // what the game drew, logical_width x logical_height
  gfx::Canvas canvas_;
  gfx::Bitmap scaled_;        // the window's pixels when the picture is scaled here
  gfx::DamageList dirty_;     // in logical coordinates; empty when nothing changed
  bool holds_frame_ = false;  // logical_ holds the last frame drawn (not made anew since)
};

}  // namespace vorn::x11
