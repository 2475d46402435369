#pragma once

#include <cstdint>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "platform/x11/window_presenter.h"
#include "scene/target.h"

namespace vorn::x11 {

// A target that sends each frame straight to the window as the scene draws it and keeps no
// picture of the window: the target of the unzoomed full-screen window, whose pixels are the
// screen the game believes in, shown 1:1. The game fills the window black once and then draws one
// 800 x 600 frame per step, so nothing of the window's size is kept here: a fill goes to the server
// as a filled rectangle, a frame goes straight from the game's bitmap into an image of the frame's
// size and on to the window. On a 1920 x 1080 screen that spares two window-sized pictures (16 MB)
// and a copy of each frame; and of each frame only what changed is converted and sent.
// Main thread only: the scene draws on it inside the frame.
class DirectWindowTarget final : public scene::TargetCanvas {
 public:
  DirectWindowTarget(WindowPresenter& presenter, std::int32_t width, std::int32_t height)
      : presenter_(&presenter), window_{0, 0, width, height} {}

  void FillRect(const gfx::Rect& r, gfx::Color c) override;
  void Draw(int x, int y, const gfx::Bitmap& src) override;
  // Only the changed parts go to the window; the image keeps the rest from before (why
  // that is enough: scene/frame_restorer.h, the restorer's rules).
  void DrawChanged(int x, int y, const gfx::Bitmap& src,
                   std::span<const gfx::Rect> changed) override;

  // Shows everything again (after an Expose): the last fill's colour around the last
  // frame, and the frame.
  void PresentAll();

 private:
  WindowPresenter* presenter_;
  gfx::Rect window_;
  gfx::Color fill_ = gfx::kBlack;  // what lies outside the frame: the last fill's colour
  gfx::Rect frame_;                // where the last frame went (window coordinates)
};

}  // namespace vorn::x11
