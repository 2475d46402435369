#include "platform/x11/render_scaler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "gfx/rect.h"
#include "gfx/scale.h"
#include "platform/x11/x11_display.h"

namespace vorn::x11 {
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
  return gfx::ScaledReach(r, layout_.logical_width, layout_.logical_height, layout_.dest,
                          layout_.smooth);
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
      if (gfx::Empty(part)) continue;
      XRenderComposite(display_, PictOpSrc, source_, None, window_picture_, part.left - d.left,
                       part.top - d.top, 0, 0, part.left, part.top,
                       static_cast<unsigned>(part.Width()), static_cast<unsigned>(part.Height()));
    }
  }
  upload_->Finish();
}

}  // namespace vorn::x11
