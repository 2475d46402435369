#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <memory>
#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "platform/linux/layout.h"
#include "platform/x11/window_presenter.h"

namespace vorn::x11 {

// Scales the game's picture into a window on the X server with the RENDER extension: the
// picture goes into a pixmap of its own size (through a WindowPresenter, so shared memory
// when there is some), and a composite with a scaling transform puts it into the layout's
// destination, nearest pixel or bilinear. Made only where the server and the window's visual
// support it; main thread only.
class RenderScaler {
 public:
  // Null when the server has no RENDER, the visual has no picture format, or the
  // environment variable VORN_X11_NO_RENDER is set (so tests can reach our own scaler).
  static std::unique_ptr<RenderScaler> Create(Display* display, Window window, Visual* visual,
                                              int depth);
  ~RenderScaler();
  RenderScaler(const RenderScaler&) = delete;
  RenderScaler& operator=(const RenderScaler&) = delete;

  // Takes a new layout: a pixmap of the logical size and the transform and filter for dest.
  bool SetLayout(const linux_host::FrameLayout& layout);
  // The parts `changed` of `picture` (logical coordinates) go into the pixmap, as far as they
  // differ from what it holds, and only where they did is the destination composited anew.
  // With `bars`, the rest of the window is painted black first and the whole destination is
  // composited, changed or not.
  void Show(const gfx::Bitmap& picture, std::span<const gfx::Rect> changed, bool bars);

 private:
  RenderScaler(Display* display, Window window, Visual* visual, int depth,
               XRenderPictFormat* format);
  void DropPixmap();
  // The part of the destination whose pixels sample `r` of the picture (gfx::ScaledReach).
  gfx::Rect DestOf(const gfx::Rect& r) const;

  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  XRenderPictFormat* format_;
  Picture window_picture_ = None;
  Pixmap pixmap_ = None;
  Picture source_ = None;
  std::unique_ptr<WindowPresenter> upload_;
  linux_host::FrameLayout layout_;
  std::vector<gfx::Rect> uploaded_;  // what the last Show sent, kept for its room
};

}  // namespace vorn::x11
