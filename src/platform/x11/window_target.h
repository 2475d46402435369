#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/color.h"
#include "gfx/damage.h"
#include "platform/linux/layout.h"
#include "scene/target.h"

namespace vorn::x11 {

// Puts 32-bit pixels onto one window (or a pixmap of the window's depth), in the window's own
// visual and depth. The pixels are converted into an image that is kept between frames, a shared
// memory image (MIT-SHM) when the server offers it and the attach works, which spares the copy
// through the socket; without (a remote display, a server without the extension, a refused segment)
// everything goes through the socket. Main thread only.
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
  // For a caller that sends more after each put (a composite of what was put): the puts then
  // leave their requests queued, and the caller calls Finish once it has sent the rest.
  void DeferFinish() { defer_finish_ = true; }
  // Sends what the puts queued and waits for the server to have read what they sent from
  // shared memory.
  void Finish();

  // `pixels` shown with its top-left corner at (x, y) of the window, only the part inside
  // `clip` (window coordinates). The image is only as large as `pixels`, and it is kept, so
  // that Repeat can show it again.
  void PutAt(const gfx::Bitmap& pixels, int x, int y, const gfx::Rect& clip);
  // PutAt for a picture of which only `parts` (its own coordinates) differ from the one the
  // last PutAt or PutParts showed at the same place: only those parts are converted and
  // sent. Anything else (another size or place, no picture yet) is a whole PutAt.
  // When `sent` is given, it receives the parts (picture coordinates) that went to the window.
  void PutParts(const gfx::Bitmap& pixels, int x, int y, const gfx::Rect& clip,
                std::span<const gfx::Rect> parts, std::vector<gfx::Rect>* sent = nullptr);
  // Shows the last PutAt's picture again where it was (after an Expose); nothing before one.
  void Repeat();
  // Fills `r` of the window with `c`; the server draws it, no image is involved.
  void Fill(const gfx::Rect& r, gfx::Color c);

 private:
  // Sends a part of the image to the window (queued; Finish sends it on).
  void Send(int src_x, int src_y, int dst_x, int dst_y, int width, int height);
  // The end of every put: Finish, unless the caller finishes.
  void EndPut() {
    if (!defer_finish_) Finish();
  }
  // Before a put writes the image: waits until the server has read every shared memory put
  // of earlier puts. Costs nothing when the server has already said so.
  void Settle();
  // Copies the rows of `r` that differ from what the image holds into it and returns the
  // part of `r` from the first to the last of them (empty when none did). Only when
  // SameLayout.
  gfx::Rect Refresh(const gfx::Bitmap& pixels, const gfx::Rect& r);
  unsigned long PixelOf(gfx::Color c) const;
  // Whether the image's pixels are laid out exactly as ours (0x00RRGGBB, native order).
  bool SameLayout() const;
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
  // The request number of the last shared memory put not yet known to be read; 0 for none.
  unsigned long shm_fence_ = 0;
  bool defer_finish_ = false;
  // Channel placement of the visual: value = (c >> drop) << shift per channel.
  int red_shift_ = 16, green_shift_ = 8, blue_shift_ = 0;
  int red_drop_ = 0, green_drop_ = 0, blue_drop_ = 0;
  unsigned long fixed_bits_ = 0;  // bits outside the colour masks that must be set (alpha)
  bool true_color_ = true;
  // The last PutAt: where the image's part `last_part_` went.
  int last_x_ = 0, last_y_ = 0;
  gfx::Rect last_part_;
};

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
  // The part of the destination whose pixels sample `r` of the picture, with a margin for
  // the filter's neighbours.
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

// The target the scene draws its frames on, for one window: a bitmap of the screen the game
// believes in (see linux_host::FrameLayout), shown on the window after each frame. Only what the frame
// changed is sent; an Expose or a new size sends everything. Main thread only: the scene
// draws on it inside the frame, the loop presents it right after.
class WindowTarget final : public scene::TargetCanvas {
 public:
  // `scaler` may be null: a scaled picture is then scaled here, in memory.
  WindowTarget(WindowPresenter& presenter, std::int32_t window_width, std::int32_t window_height,
               bool fit_playfield, saver::ZoomMode zoom = saver::ZoomMode::AsDesigned,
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
