#include "platform/x11/window_presenter.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gfx/rect.h"
#include "platform/x11/x11_display.h"

namespace vorn::x11 {
WindowPresenter::WindowPresenter(Display* display, Window window, Visual* visual, int depth)
    : display_(display),
      window_(window),
      visual_(visual),
      depth_(depth),
      format_(display, visual, depth),
      gc_(XCreateGC(display, window, 0, nullptr)) {}

WindowPresenter::~WindowPresenter() {
  DropImage();
  XFreeGC(display_, gc_);
}

void WindowPresenter::DropImage() {
  if (image_ == nullptr) return;
  if (shm_attached_) {
    XShmDetach(display_, &shm_);
    XSync(display_, False);
    shmdt(shm_.shmaddr);
    image_->data = nullptr;  // not Xlib's memory
    shm_attached_ = false;
    shm_fence_ = 0;
  }
  XDestroyImage(image_);
  image_ = nullptr;
}

bool WindowPresenter::CreateShmImage(int width, int height) {
  if (shm_refused_ || !XShmQueryExtension(display_)) return false;
  XImage* image =
      XShmCreateImage(display_, visual_, depth_, ZPixmap, nullptr, &shm_, width, height);
  if (image == nullptr) {
    shm_refused_ = true;
    return false;
  }
  const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * image->height;
  shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shm_.shmid < 0) {
    XDestroyImage(image);
    shm_refused_ = true;
    return false;
  }
  shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
  if (shm_.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    shm_refused_ = true;
    return false;
  }
  image->data = shm_.shmaddr;
  shm_.readOnly = False;
  int error = Success;
  {
    // A server on another machine, or one that may not see our segment, refuses the attach.
    ErrorTrap trap(display_);
    if (!XShmAttach(display_, &shm_)) error = BadAccess;
    const int seen = trap.Check();
    if (error == Success) error = seen;
  }
  // Once attached (or refused) the segment needs no name any more; it goes with the last
  // detach, also when this process dies.
  shmctl(shm_.shmid, IPC_RMID, nullptr);
  if (error != Success) {
    shmdt(shm_.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    shm_refused_ = true;
    return false;
  }
  image_ = image;
  shm_attached_ = true;
  return true;
}

bool WindowPresenter::EnsureImage(int width, int height) {
  if (image_ != nullptr && image_->width == width && image_->height == height) return true;
  DropImage();
  if (width <= 0 || height <= 0) return false;
  if (CreateShmImage(width, height)) return true;
  image_ = XCreateImage(display_, visual_, depth_, ZPixmap, 0, nullptr, width, height, 32, 0);
  if (image_ == nullptr) return false;
  const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) * image_->height;
  // XDestroyImage frees data with free().
  image_->data = static_cast<char*>(std::calloc(bytes, 1));
  if (image_->data == nullptr) {
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }
  return true;
}

void WindowPresenter::Settle() {
  if (shm_fence_ == 0) return;
  // Any reply, event or error read since the put tells how far the server has got.
  if (LastKnownRequestProcessed(display_) < shm_fence_) XSync(display_, False);
  shm_fence_ = 0;
}

gfx::Rect WindowPresenter::Refresh(const gfx::Bitmap& pixels, const gfx::Rect& r) {
  const auto bytes = static_cast<std::size_t>(r.Width()) * 4;
  int top = r.bottom;  // the first and last rows that differ
  int bottom = r.top;
  for (int y = r.top; y < r.bottom; ++y) {
    char* shown = image_->data + y * image_->bytes_per_line + r.left * 4;
    const gfx::Color* drawn = pixels.Row(y) + r.left;
    if (std::memcmp(shown, drawn, bytes) == 0) continue;
    std::memcpy(shown, drawn, bytes);
    top = std::min(top, y);
    bottom = y + 1;
  }
  return {r.left, top, r.right, bottom};
}

void WindowPresenter::Send(int src_x, int src_y, int dst_x, int dst_y, int width, int height) {
  const auto w = static_cast<unsigned>(width);
  const auto h = static_cast<unsigned>(height);
  if (shm_attached_) {
    XShmPutImage(display_, window_, gc_, image_, src_x, src_y, dst_x, dst_y, w, h, False);
    // The server reads the segment when it gets to the request, after this returns: the
    // image is not written again before it has (Settle).
    shm_fence_ = NextRequest(display_) - 1;
  } else {
    XPutImage(display_, window_, gc_, image_, src_x, src_y, dst_x, dst_y, w, h);
  }
}

void WindowPresenter::Finish() {
  // Waiting for the server right away, in the same round trip that sends the frame, costs
  // less than a second trip before the next frame's writes; without shared memory the
  // pixels travelled in the requests and there is nothing to wait for.
  if (shm_fence_ != 0) {
    Settle();
  } else {
    XFlush(display_);
  }
}

void WindowPresenter::PutParts(const gfx::Bitmap& pixels, int x, int y, const gfx::Rect& clip,
                               std::span<const gfx::Rect> parts, std::vector<gfx::Rect>* sent) {
  if (sent != nullptr) sent->clear();
  const gfx::Rect visible =
      gfx::Intersect({clip.left - x, clip.top - y, clip.right - x, clip.bottom - y},
                     {0, 0, pixels.width(), pixels.height()});
  if (image_ == nullptr || image_->width != pixels.width() || image_->height != pixels.height() ||
      x != last_x_ || y != last_y_ || !(visible == last_part_)) {
    PutAt(pixels, x, y, clip);
    if (sent != nullptr && !gfx::Empty(last_part_)) sent->push_back(last_part_);
    return;
  }
  // Within one put the image is written only where it differs from `pixels`, which no part sent
  // before in this put covers: only earlier puts must have been read.
  Settle();
  // Where the image holds our pixels as they are, a part drawn again the same (the panel, the
  // banner, a rock that did not move) is found by comparing and not sent at all, and of a
  // part that did change only the rows from the first to the last that differ are sent.
  const bool comparable = format_.SameAsOurs(*image_);
  bool any = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    gfx::Rect part = gfx::Intersect(parts[i], visible);
    if (gfx::Empty(part)) continue;
    // Something drawn at the same place in both frames is listed twice, as restored and as
    // drawn: once the image holds the first, the second has nothing left to find.
    if (comparable &&
        std::any_of(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(i),
                    [&](const gfx::Rect& done) { return gfx::Contains(done, part); })) {
      continue;
    }
    if (comparable) {
      part = Refresh(pixels, part);
      if (gfx::Empty(part)) continue;
    } else {
      format_.Convert(pixels, part, *image_);
    }
    Send(part.left, part.top, x + part.left, y + part.top, part.Width(), part.Height());
    if (sent != nullptr) sent->push_back(part);
    any = true;
  }
  if (any) EndPut();
}

void WindowPresenter::PutAt(const gfx::Bitmap& pixels, int x, int y, const gfx::Rect& clip) {
  // The part of `pixels` that lands inside the clip, in the picture's own coordinates.
  const gfx::Rect part =
      gfx::Intersect({clip.left - x, clip.top - y, clip.right - x, clip.bottom - y},
                     {0, 0, pixels.width(), pixels.height()});
  if (gfx::Empty(part)) return;
  if (!EnsureImage(pixels.width(), pixels.height())) return;
  Settle();
  format_.Convert(pixels, part, *image_);
  Send(part.left, part.top, x + part.left, y + part.top, part.Width(), part.Height());
  EndPut();
  last_x_ = x;
  last_y_ = y;
  last_part_ = part;
}

void WindowPresenter::Repeat() {
  if (image_ == nullptr || gfx::Empty(last_part_)) return;
  Send(last_part_.left, last_part_.top, last_x_ + last_part_.left, last_y_ + last_part_.top,
       last_part_.Width(), last_part_.Height());
  EndPut();
}

void WindowPresenter::Fill(const gfx::Rect& r, gfx::Color c, const gfx::Rect& clip) {
  // Corners in any order, as a canvas takes them.
  const gfx::Rect area = gfx::Intersect({std::min(r.left, r.right), std::min(r.top, r.bottom),
                                         std::max(r.left, r.right), std::max(r.top, r.bottom)},
                                        clip);
  if (gfx::Empty(area)) return;
  XSetForeground(display_, gc_, format_.PixelOf(c));
  XFillRectangle(display_, window_, gc_, area.left, area.top, static_cast<unsigned>(area.Width()),
                 static_cast<unsigned>(area.Height()));
  XFlush(display_);
}

}  // namespace vorn::x11
