#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/color.h"
#include "platform/x11/layout.h"
#include "scene/target.h"

namespace vorn::x11 {

// Puts 32-bit pixels onto one window, in the window's own visual and depth. Uses a shared
// memory image (MIT-SHM) when the server offers it and the attach works, which spares the
// copy through the socket; plain XPutImage otherwise (a remote display, a server without
// the extension, a refused segment). Main thread only.
class WindowPresenter {
 public:
  WindowPresenter(Display* display, Window window, Visual* visual, int depth);
  ~WindowPresenter();
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // `pixels` covers the window from its top-left corner; the part `r` of it is shown. Parts
  // of `r` outside `pixels` are left out.
  void Put(const gfx::Bitmap& pixels, const gfx::Rect& r);
  // Whether frames go through shared memory; known after the first Put.
  bool UsingShm() const { return shm_attached_; }

 private:
  bool EnsureImage(int width, int height);
  void DropImage();
  bool CreateShmImage(int width, int height);
  void Convert(const gfx::Bitmap& pixels, const gfx::Rect& r);

  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  GC gc_;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool shm_attached_ = false;
  bool shm_refused_ = false;  // tried once and failed: do not try again
  // Channel placement of the visual: value = (c >> drop) << shift per channel.
  int red_shift_ = 16, green_shift_ = 8, blue_shift_ = 0;
  int red_drop_ = 0, green_drop_ = 0, blue_drop_ = 0;
  unsigned long fixed_bits_ = 0;  // bits outside the colour masks that must be set (alpha)
  bool true_color_ = true;
};

// The target the scene draws its frames on, for one window: a bitmap of the screen the game
// believes in (see FrameLayout), shown on the window after each frame. Only what the frame
// changed is sent; an Expose or a new size sends everything. Main thread only: the scene
// draws on it inside the frame, the loop presents it right after.
class WindowTarget final : public scene::TargetCanvas {
 public:
  WindowTarget(WindowPresenter& presenter, std::int32_t window_width, std::int32_t window_height,
               bool fit_playfield);

  void FillRect(const gfx::Rect& r, gfx::Color c) override;
  void Draw(int x, int y, const gfx::Bitmap& src) override;

  // Shows what changed since the last call.
  void Present();
  // Shows everything (after an Expose).
  void PresentAll();
  // The window has a new size: a new black picture of the new layout, shown at once.
  // Returns whether the layout changed.
  bool Resize(std::int32_t window_width, std::int32_t window_height);

  const FrameLayout& layout() const { return layout_; }
  const gfx::Bitmap& picture() const { return logical_; }

 private:
  void MarkDirty(const gfx::Rect& r);

  WindowPresenter* presenter_;
  bool fit_playfield_;
  std::int32_t window_width_;
  std::int32_t window_height_;
  FrameLayout layout_;
  gfx::Bitmap logical_;  // what the game drew, logical_width x logical_height
  gfx::Canvas canvas_;
  gfx::Bitmap scaled_;  // the window's pixels when the picture is shrunk
  gfx::Rect dirty_;     // in logical coordinates; empty when nothing changed
};

}  // namespace vorn::x11
