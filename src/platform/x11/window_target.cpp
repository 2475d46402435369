#include "platform/x11/window_target.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "gfx/rect.h"
#include "platform/x11/x11_display.h"
#include "saver/zoom.h"

namespace vorn::x11 {
namespace {

// Where a channel mask sits: the shift of its lowest bit and how many of the colour's 8 bits
// must be dropped to fit its width.
void Placement(unsigned long mask, int& shift, int& drop) {
  if (mask == 0) {
    shift = 0;
    drop = 8;
    return;
  }
  shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  drop = bits >= 8 ? 0 : 8 - bits;
}

bool IsEmpty(const gfx::Rect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

using gfx::Contains;
using gfx::Intersect;

}  // namespace

WindowPresenter::WindowPresenter(Display* display, Window window, Visual* visual, int depth)
    : display_(display), window_(window), visual_(visual), depth_(depth) {
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  true_color_ = visual_->c_class == TrueColor || visual_->c_class == DirectColor;
  if (true_color_) {
    Placement(visual_->red_mask, red_shift_, red_drop_);
    Placement(visual_->green_mask, green_shift_, green_drop_);
    Placement(visual_->blue_mask, blue_shift_, blue_drop_);
    // A 32-bit visual keeps alpha in the bits outside the colour masks: opaque.
    const unsigned long all = depth_ >= 32 ? 0xFFFFFFFFul : ((1ul << depth_) - 1);
    fixed_bits_ = all & ~(visual_->red_mask | visual_->green_mask | visual_->blue_mask);
  }
}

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

bool WindowPresenter::SameLayout() const {
  const bool native_order =
      (image_->byte_order == LSBFirst) == (std::endian::native == std::endian::little);
  return true_color_ && image_->bits_per_pixel == 32 && native_order && red_drop_ == 0 &&
         green_drop_ == 0 && blue_drop_ == 0 && red_shift_ == 16 && green_shift_ == 8 &&
         blue_shift_ == 0 && fixed_bits_ == 0;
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

void WindowPresenter::Convert(const gfx::Bitmap& pixels, const gfx::Rect& r) {
  const bool native_order =
      (image_->byte_order == LSBFirst) == (std::endian::native == std::endian::little);
  const bool direct32 = true_color_ && image_->bits_per_pixel == 32 && native_order &&
                        red_drop_ == 0 && green_drop_ == 0 && blue_drop_ == 0;
  for (int y = r.top; y < r.bottom; ++y) {
    const gfx::Color* src = pixels.Row(y) + r.left;
    const int count = r.right - r.left;
    if (direct32) {
      auto* dst =
          reinterpret_cast<std::uint32_t*>(image_->data + y * image_->bytes_per_line) + r.left;
      if (red_shift_ == 16 && green_shift_ == 8 && blue_shift_ == 0 && fixed_bits_ == 0) {
        std::memcpy(dst, src, static_cast<std::size_t>(count) * 4);
        continue;
      }
      for (int i = 0; i < count; ++i) {
        const gfx::Color c = src[i];
        dst[i] = static_cast<std::uint32_t>(
            (static_cast<unsigned long>(gfx::Red(c)) << red_shift_) |
            (static_cast<unsigned long>(gfx::Green(c)) << green_shift_) |
            (static_cast<unsigned long>(gfx::Blue(c)) << blue_shift_) | fixed_bits_);
      }
      continue;
    }
    for (int i = 0; i < count; ++i) {
      const gfx::Color c = src[i];
      unsigned long value;
      if (true_color_) {
        value = (static_cast<unsigned long>(gfx::Red(c) >> red_drop_) << red_shift_) |
                (static_cast<unsigned long>(gfx::Green(c) >> green_drop_) << green_shift_) |
                (static_cast<unsigned long>(gfx::Blue(c) >> blue_drop_) << blue_shift_) |
                fixed_bits_;
      } else {
        // A palette visual: black and white by brightness is all we promise there.
        const int luma = (gfx::Red(c) * 3 + gfx::Green(c) * 6 + gfx::Blue(c)) / 10;
        const int screen = DefaultScreen(display_);
        value = luma >= 128 ? WhitePixel(display_, screen) : BlackPixel(display_, screen);
      }
      XPutPixel(image_, r.left + i, y, value);
    }
  }
}

void WindowPresenter::Put(const gfx::Bitmap& pixels, const gfx::Rect& r) {
  const gfx::Rect area = Intersect(r, {0, 0, pixels.width(), pixels.height()});
  if (IsEmpty(area)) return;
  if (!EnsureImage(pixels.width(), pixels.height())) return;
  Settle();
  Convert(pixels, area);
  Send(area.left, area.top, area.left, area.top, area.right - area.left, area.bottom - area.top);
  EndPut();
  last_part_ = {};  // the image no longer holds a PutAt picture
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
      Intersect({clip.left - x, clip.top - y, clip.right - x, clip.bottom - y},
                {0, 0, pixels.width(), pixels.height()});
  if (image_ == nullptr || image_->width != pixels.width() || image_->height != pixels.height() ||
      x != last_x_ || y != last_y_ || !(visible == last_part_)) {
    PutAt(pixels, x, y, clip);
    if (sent != nullptr && !IsEmpty(last_part_)) sent->push_back(last_part_);
    return;
  }
  // Within one put the image is written only where it differs from `pixels`, which no part sent
  // before in this put covers: only earlier puts must have been read.
  Settle();
  // Where the image holds our pixels as they are, a part drawn again the same (the panel, the
  // banner, a rock that did not move) is found by comparing and not sent at all, and of a
  // part that did change only the rows from the first to the last that differ are sent.
  const bool comparable = SameLayout();
  bool any = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    gfx::Rect part = Intersect(parts[i], visible);
    if (IsEmpty(part)) continue;
    // Something drawn at the same place in both frames is listed twice, as restored and as
    // drawn: once the image holds the first, the second has nothing left to find.
    if (comparable && std::any_of(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(i),
                                  [&](const gfx::Rect& done) { return Contains(done, part); })) {
      continue;
    }
    if (comparable) {
      part = Refresh(pixels, part);
      if (IsEmpty(part)) continue;
    } else {
      Convert(pixels, part);
    }
    Send(part.left, part.top, x + part.left, y + part.top, part.Width(), part.Height());
    if (sent != nullptr) sent->push_back(part);
    any = true;
  }
  if (any) EndPut();
}

std::unique_ptr<RenderScaler> RenderScaler::Create(Display* display, Window window, Visual* visual,
                                                   int depth) {
  if (std::getenv("VORN_X11_NO_RENDER") != nullptr) return nullptr;
  int event_base = 0;
  int error_base = 0;
  if (!XRenderQueryExtension(display, &event_base, &error_base)) return nullptr;
  int major = 0;
  int minor = 0;
  // Transforms and filters came with 0.6; the pad repeat with 0.10.
  if (!XRenderQueryVersion(display, &major, &minor) || (major == 0 && minor < 10)) return nullptr;
  XRenderPictFormat* format = XRenderFindVisualFormat(display, visual);
  if (format == nullptr) return nullptr;
  return std::unique_ptr<RenderScaler>(new RenderScaler(display, window, visual, depth, format));
}

RenderScaler::RenderScaler(Display* display, Window window, Visual* visual, int depth,
                           XRenderPictFormat* format)
    : display_(display), window_(window), visual_(visual), depth_(depth), format_(format) {
  window_picture_ = XRenderCreatePicture(display_, window_, format_, 0, nullptr);
}

RenderScaler::~RenderScaler() {
  // The window may be gone already (a hack's window destroyed by its owner), and its picture
  // with it: an error here is expected and harmless.
  ErrorTrap trap(display_);
  DropPixmap();
  if (window_picture_ != None) XRenderFreePicture(display_, window_picture_);
  trap.Check();
}

void RenderScaler::DropPixmap() {
  upload_.reset();
  if (source_ != None) XRenderFreePicture(display_, source_);
  if (pixmap_ != None) XFreePixmap(display_, pixmap_);
  source_ = None;
  pixmap_ = None;
}

bool RenderScaler::SetLayout(const linux_host::FrameLayout& layout) {
  DropPixmap();
  layout_ = layout;
  if (!layout.scaled || layout.dest.Width() <= 0 || layout.dest.Height() <= 0) return false;
  ErrorTrap trap(display_);
  pixmap_ =
      XCreatePixmap(display_, window_, static_cast<unsigned>(layout.logical_width),
                    static_cast<unsigned>(layout.logical_height), static_cast<unsigned>(depth_));
  XRenderPictureAttributes attributes{};
  // Samples past the edge repeat the edge, so a filtered border does not fade to nothing.
  attributes.repeat = RepeatPad;
  source_ = XRenderCreatePicture(display_, pixmap_, format_, CPRepeat, &attributes);
  // The transform maps destination pixels back into the picture.
  XTransform transform{};
  transform.matrix[0][0] =
      XDoubleToFixed(static_cast<double>(layout.logical_width) / layout.dest.Width());
  transform.matrix[1][1] =
      XDoubleToFixed(static_cast<double>(layout.logical_height) / layout.dest.Height());
  transform.matrix[2][2] = XDoubleToFixed(1.0);
  XRenderSetPictureTransform(display_, source_, &transform);
  const char* filter = layout.smooth ? FilterBilinear : FilterNearest;
  XRenderSetPictureFilter(display_, source_, filter, nullptr, 0);
  if (trap.Check() != Success) {
    DropPixmap();
    return false;
  }
  upload_ = std::make_unique<WindowPresenter>(display_, pixmap_, visual_, depth_);
  // One flush, and one wait for the server, for the upload and the composites together.
  upload_->DeferFinish();
  return true;
}

gfx::Rect RenderScaler::DestOf(const gfx::Rect& r) const {
  const gfx::Rect& d = layout_.dest;
  const std::int64_t w = std::max(layout_.logical_width, 1);
  const std::int64_t h = std::max(layout_.logical_height, 1);
  // One picture pixel more on each side covers both the nearest pixel's rounding and the
  // bilinear filter's second sample.
  const auto left = static_cast<int>(d.left + (r.left - 1) * std::int64_t{d.Width()} / w);
  const auto top = static_cast<int>(d.top + (r.top - 1) * std::int64_t{d.Height()} / h);
  const auto right =
      static_cast<int>(d.left + ((r.right + 1) * std::int64_t{d.Width()} + w - 1) / w);
  const auto bottom =
      static_cast<int>(d.top + ((r.bottom + 1) * std::int64_t{d.Height()} + h - 1) / h);
  return Intersect({left, top, right, bottom}, d);
}

void RenderScaler::Show(const gfx::Bitmap& picture, std::span<const gfx::Rect> changed, bool bars) {
  if (upload_ == nullptr) return;
  const gfx::Rect all{0, 0, picture.width(), picture.height()};
  upload_->PutParts(picture, 0, 0, all, changed, &uploaded_);
  const gfx::Rect& d = layout_.dest;
  if (bars) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window_, &attributes)) {
      const XRenderColor black{0, 0, 0, 0xFFFF};
      const int w = attributes.width;
      const int h = attributes.height;
      const XRectangle parts[4] = {
          {0, 0, static_cast<unsigned short>(w), static_cast<unsigned short>(std::max(d.top, 0))},
          {0, static_cast<short>(d.bottom), static_cast<unsigned short>(w),
           static_cast<unsigned short>(std::max(h - d.bottom, 0))},
          {0, static_cast<short>(d.top), static_cast<unsigned short>(std::max(d.left, 0)),
           static_cast<unsigned short>(d.Height())},
          {static_cast<short>(d.right), static_cast<short>(d.top),
           static_cast<unsigned short>(std::max(w - d.right, 0)),
           static_cast<unsigned short>(d.Height())}};
      XRenderFillRectangles(display_, PictOpSrc, window_picture_, &black, parts, 4);
    }
  }
  if (bars) {
    XRenderComposite(display_, PictOpSrc, source_, None, window_picture_, 0, 0, 0, 0, d.left, d.top,
                     static_cast<unsigned>(d.Width()), static_cast<unsigned>(d.Height()));
  } else {
    // The transform maps destination pixels, offset by the source origin, back into the
    // picture: a part composited with the source origin at its distance from the
    // destination's corner samples exactly as the whole would there.
    for (const gfx::Rect& r : uploaded_) {
      const gfx::Rect part = DestOf(r);
      if (IsEmpty(part)) continue;
      XRenderComposite(display_, PictOpSrc, source_, None, window_picture_, part.left - d.left,
                       part.top - d.top, 0, 0, part.left, part.top,
                       static_cast<unsigned>(part.Width()), static_cast<unsigned>(part.Height()));
    }
  }
  upload_->Finish();
}

void WindowPresenter::PutAt(const gfx::Bitmap& pixels, int x, int y, const gfx::Rect& clip) {
  // The part of `pixels` that lands inside the clip, in the picture's own coordinates.
  const gfx::Rect part = Intersect({clip.left - x, clip.top - y, clip.right - x, clip.bottom - y},
                                   {0, 0, pixels.width(), pixels.height()});
  if (IsEmpty(part)) return;
  if (!EnsureImage(pixels.width(), pixels.height())) return;
  Settle();
  Convert(pixels, part);
  Send(part.left, part.top, x + part.left, y + part.top, part.Width(), part.Height());
  EndPut();
  last_x_ = x;
  last_y_ = y;
  last_part_ = part;
}

void WindowPresenter::Repeat() {
  if (image_ == nullptr || IsEmpty(last_part_)) return;
  Send(last_part_.left, last_part_.top, last_x_ + last_part_.left, last_y_ + last_part_.top,
       last_part_.Width(), last_part_.Height());
  EndPut();
}

unsigned long WindowPresenter::PixelOf(gfx::Color c) const {
  if (!true_color_) {
    const int luma = (gfx::Red(c) * 3 + gfx::Green(c) * 6 + gfx::Blue(c)) / 10;
    const int screen = DefaultScreen(display_);
    return luma >= 128 ? WhitePixel(display_, screen) : BlackPixel(display_, screen);
  }
  return (static_cast<unsigned long>(gfx::Red(c) >> red_drop_) << red_shift_) |
         (static_cast<unsigned long>(gfx::Green(c) >> green_drop_) << green_shift_) |
         (static_cast<unsigned long>(gfx::Blue(c) >> blue_drop_) << blue_shift_) | fixed_bits_;
}

void WindowPresenter::Fill(const gfx::Rect& r, gfx::Color c) {
  const gfx::Rect area{std::min(r.left, r.right), std::min(r.top, r.bottom),
                       std::max(r.left, r.right), std::max(r.top, r.bottom)};
  if (IsEmpty(area)) return;
  XSetForeground(display_, gc_, PixelOf(c));
  XFillRectangle(display_, window_, gc_, area.left, area.top, static_cast<unsigned>(area.Width()),
                 static_cast<unsigned>(area.Height()));
  XFlush(display_);
}

WindowTarget::WindowTarget(WindowPresenter& presenter, std::int32_t window_width,
                           std::int32_t window_height, bool fit_playfield, saver::ZoomMode zoom,
                           RenderScaler* scaler, const std::optional<gfx::Rect>& zoom_area)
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

void WindowTarget::MarkDirty(const gfx::Rect& r) {
  dirty_.Add(Intersect(r, {0, 0, logical_.width(), logical_.height()}));
}

void WindowTarget::FillRect(const gfx::Rect& r, gfx::Color c) {
  canvas_.FillRect(r, c);
  // FillRect takes swapped corners as GDI does.
  MarkDirty({std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
             std::max(r.top, r.bottom)});
}

void WindowTarget::Draw(int x, int y, const gfx::Bitmap& src) {
  canvas_.Draw(x, y, src);
  MarkDirty({x, y, x + src.width(), y + src.height()});
  holds_frame_ = true;
}

void WindowTarget::DrawChanged(int x, int y, const gfx::Bitmap& src,
                               std::span<const gfx::Rect> changed) {
  // A picture made anew since the last frame (a new size) holds none of it.
  if (!holds_frame_) {
    Draw(x, y, src);
    return;
  }
  for (std::size_t i = 0; i < changed.size(); ++i) {
    const gfx::Rect part = Intersect(changed[i], {0, 0, src.width(), src.height()});
    if (IsEmpty(part)) continue;
    // Listed twice (restored and drawn again at the same place): copied once.
    if (std::any_of(changed.begin(), changed.begin() + static_cast<std::ptrdiff_t>(i),
                    [&](const gfx::Rect& done) { return Contains(done, part); })) {
      continue;
    }
    const gfx::Rect to{x + part.left, y + part.top, x + part.right, y + part.bottom};
    canvas_.CopyRect(to, src, part);
    MarkDirty(to);
  }
}

void WindowTarget::PresentScaled(bool everything) {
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
  presenter_->Put(scaled_,
                  everything ? gfx::Rect{0, 0, scaled_.width(), scaled_.height()} : layout_.dest);
}

void WindowTarget::Present() {
  if (dirty_.empty()) return;
  if (!layout_.scaled) {
    for (const gfx::Rect& r : dirty_.rects()) presenter_->Put(logical_, r);
  } else {
    PresentScaled(false);
  }
  dirty_.Clear();
}

void WindowTarget::PresentAll() {
  if (!layout_.scaled) {
    presenter_->Put(logical_, {0, 0, logical_.width(), logical_.height()});
  } else {
    PresentScaled(true);
  }
  dirty_.Clear();
}

bool WindowTarget::Resize(std::int32_t window_width, std::int32_t window_height) {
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
