#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "platform/x11/pixel_format.h"

namespace vorn::x11 {

// Puts 32-bit pixels onto one window (or a pixmap of the window's depth), in the window's own
// visual and depth. The pixels are converted into an image that is kept between frames, a
// shared memory image (MIT-SHM) when the server offers it and the attach works, which spares
// the copy through the socket; without (a remote display, a server without the extension, a
// refused segment) everything goes through the socket.
//
// A put sends all its parts together and waits for the server once, at its end: the parts of
// one picture are written into the image before the server has read the earlier ones, which
// is safe because a pixel that two parts share gets the same value from both; only a later put
// writes other values, and it first waits until the server has read every part before it.
// Main thread only.
class WindowPresenter {
 public:
  WindowPresenter(Display* display, Window window, Visual* visual, int depth);
  ~WindowPresenter();
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // Whether frames go through shared memory; known after the first put.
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
  // Fills the part of `r` (its corners in any order) inside `clip` with `c`; the server draws
  // it, no image is involved.
  void Fill(const gfx::Rect& r, gfx::Color c, const gfx::Rect& clip);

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
  // part of `r` from the first to the last of them (empty when none did). Only where the
  // image's pixels are laid out as ours.
  gfx::Rect Refresh(const gfx::Bitmap& pixels, const gfx::Rect& r);
  bool EnsureImage(int width, int height);
  void DropImage();
  bool CreateShmImage(int width, int height);

  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  PixelFormat format_;
  GC gc_;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool shm_attached_ = false;
  bool shm_refused_ = false;  // tried once and failed: do not try again
  // The request number of the last shared memory put not yet known to be read; 0 for none.
  unsigned long shm_fence_ = 0;
  bool defer_finish_ = false;
  // The last PutAt: where the image's part `last_part_` went.
  int last_x_ = 0, last_y_ = 0;
  gfx::Rect last_part_;
};

}  // namespace vorn::x11
