#include "platform/wayland/surface_target.h"

#include <gdk/gdkwayland.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/rect.h"
#include "gfx/scale.h"

namespace vorn::wayland {
namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  return -FloorDiv(-a, b);
}

// Pixels a repaint may cover beyond the changed ones to save a rectangle: every rectangle
// costs the compositor (damage, upload) and, without a plane, GTK and cairo (paths, clips)
// passes of fixed cost, worth more than copying a few thousand unchanged pixels.
constexpr std::int64_t kMergeSlack = 64 * 64;

// Joins rectangles whose bounding box holds at most kMergeSlack pixels that neither holds,
// until no two qualify. A frame's parts are few (each moving thing's old and new place,
// which mostly overlap), so the quadratic search costs nothing.
void MergeNearby(std::vector<gfx::Rect>& parts) {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < parts.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        const gfx::Rect box = gfx::Union(parts[i], parts[j]);
        const std::int64_t covered = gfx::Area(parts[i]) + gfx::Area(parts[j]) -
                                     gfx::Area(gfx::Intersect(parts[i], parts[j]));
        if (gfx::Area(box) - covered > kMergeSlack) continue;
        parts[i] = box;
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
  }
}

// Copies `count` pixels with the unused top byte set. The two never overlap, which lets the
// compiler copy several pixels at a time.
void CopyOpaque(std::uint32_t* __restrict out, const gfx::Color* __restrict in, int count) {
  for (int i = 0; i < count; ++i) out[i] = in[i] | 0xff000000u;
}

}  // namespace

SurfaceTarget::~SurfaceTarget() {
  if (flush_source_ != 0) g_source_remove(flush_source_);
  if (repaints_ != nullptr) cairo_region_destroy(repaints_);
  plane_.reset();
  if (frame_ != nullptr) cairo_surface_destroy(frame_);
}

bool SurfaceTarget::Attach(GtkWidget* widget, std::int32_t device_width, std::int32_t device_height,
                           PlaneScale scale) {
  // Whatever changed, the plane goes (it is made again for the next frame where it belongs):
  // it must not outlive the surface it sits on, which GTK may take down next.
  plane_.reset();
  widget_ = widget;
  scale_ = scale.device >= 1 && scale.surface >= 1 ? scale : PlaneScale{};
  device_width_ = std::max<std::int32_t>(device_width, 1);
  device_height_ = std::max<std::int32_t>(device_height, 1);
  const linux_host::FrameLayout before = layout_;
  layout_ = linux_host::LayoutFor(device_width_, device_height_, false, zoom_);
  if (widget_ != nullptr) gtk_widget_queue_draw(widget_);
  return before.logical_width != layout_.logical_width ||
         before.logical_height != layout_.logical_height;
}

gfx::Rect SurfaceTarget::ToDevice(const gfx::Rect& r) const {
  if (!layout_.scaled) return r;
  const std::int64_t dw = layout_.dest.Width();
  const std::int64_t dh = layout_.dest.Height();
  const std::int64_t lw = std::max(layout_.logical_width, 1);
  const std::int64_t lh = std::max(layout_.logical_height, 1);
  return {static_cast<std::int32_t>(layout_.dest.left + FloorDiv(r.left * dw, lw)),
          static_cast<std::int32_t>(layout_.dest.top + FloorDiv(r.top * dh, lh)),
          static_cast<std::int32_t>(layout_.dest.left + CeilDiv(r.right * dw, lw)),
          static_cast<std::int32_t>(layout_.dest.top + CeilDiv(r.bottom * dh, lh))};
}

gfx::Rect SurfaceTarget::Reach(const gfx::Rect& r) const {
  if (!layout_.scaled) return r;
  return gfx::ScaledReach(r, layout_.logical_width, layout_.logical_height, layout_.dest,
                          layout_.smooth);
}

void SurfaceTarget::Invalidate(const gfx::Rect& device, cairo_region_t* batch) {
  if (widget_ == nullptr || gfx::Empty(device)) return;
  const std::int64_t d = scale_.device;
  const std::int64_t s = scale_.surface;
  const auto left = static_cast<int>(FloorDiv(device.left * s, d));
  const auto top = static_cast<int>(FloorDiv(device.top * s, d));
  const auto right = static_cast<int>(CeilDiv(device.right * s, d));
  const auto bottom = static_cast<int>(CeilDiv(device.bottom * s, d));
  const cairo_rectangle_int_t area{left, top, right - left, bottom - top};
  if (batch != nullptr) {
    cairo_region_union_rectangle(batch, &area);
  } else {
    cairo_region_t* region = cairo_region_create_rectangle(&area);
    Repaint(region);
    cairo_region_destroy(region);
  }
}

void SurfaceTarget::Repaint(const cairo_region_t* area) {
  if (widget_ == nullptr) return;
  if (OnGtkThread()) {
    if (area == nullptr) {
      gtk_widget_queue_draw(widget_);
    } else {
      gtk_widget_queue_draw_region(widget_, area);
    }
    return;
  }
  if (area == nullptr) {
    repaint_all_ = true;
  } else {
    if (repaints_ == nullptr) repaints_ = cairo_region_create();
    cairo_region_union(repaints_, area);
  }
  // GLib's sources may be added from any thread; the loop wakes for it.
  if (flush_source_ == 0) flush_source_ = g_idle_add(&SurfaceTarget::FlushRepaints, this);
}

gboolean SurfaceTarget::FlushRepaints(gpointer data) {
  auto* self = static_cast<SurfaceTarget*>(data);
  std::unique_lock<std::mutex> held;
  if (self->frame_lock_ != nullptr) held = std::unique_lock(*self->frame_lock_);
  self->flush_source_ = 0;
  if (self->repaint_all_) {
    self->Repaint(nullptr);
  } else if (self->repaints_ != nullptr && !cairo_region_is_empty(self->repaints_)) {
    self->Repaint(self->repaints_);
  }
  self->repaint_all_ = false;
  if (self->repaints_ != nullptr) cairo_region_destroy(self->repaints_);
  self->repaints_ = nullptr;
  return G_SOURCE_REMOVE;
}

void SurfaceTarget::FillRect(const gfx::Rect&, gfx::Color c) {
  // The fill only ever clears the whole screen before the first frame; what lies outside the
  // frame is painted in its colour.
  fill_ = c;
  Repaint(nullptr);
}

void SurfaceTarget::Copy(const gfx::Bitmap& src, const gfx::Rect& part) {
  unsigned char* data = cairo_image_surface_get_data(frame_);
  const int stride = cairo_image_surface_get_stride(frame_);
  const auto bytes = static_cast<std::size_t>(part.Width()) * sizeof(gfx::Color);
  for (int row = part.top; row < part.bottom; ++row) {
    std::memcpy(data + static_cast<std::ptrdiff_t>(row) * stride +
                    static_cast<std::ptrdiff_t>(part.left) * 4,
                src.Row(row) + part.left, bytes);
  }
  cairo_surface_mark_dirty_rectangle(frame_, part.left, part.top, part.Width(), part.Height());
}

void SurfaceTarget::ShowOnPlane(GamePlane& plane, const gfx::Bitmap& src,
                                std::span<const gfx::Rect> device_parts) {
  showing_ = &src;
  plane.Show(device_parts);
  showing_ = nullptr;
  frame_current_ = false;
}

void SurfaceTarget::Draw(int x, int y, const gfx::Bitmap& src) {
  if (src.empty()) return;
  if (frame_ == nullptr || cairo_image_surface_get_width(frame_) != src.width() ||
      cairo_image_surface_get_height(frame_) != src.height()) {
    if (frame_ != nullptr) cairo_surface_destroy(frame_);
    frame_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, src.width(), src.height());
    if (cairo_surface_status(frame_) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(frame_);
      frame_ = nullptr;
      return;
    }
  }
  const gfx::Rect old_at = frame_at_;
  frame_at_ = {x, y, x + src.width(), y + src.height()};
  // Where the frame was, GTK paints the fill; where it is, the plane shows it, or GTK does.
  if (!(old_at == frame_at_)) Invalidate(Reach(old_at));
  if (GamePlane* plane = Plane(true)) {
    const gfx::Rect whole = Reach(frame_at_);
    ShowOnPlane(*plane, src, {&whole, 1});
    return;
  }
  Invalidate(Reach(frame_at_));
  // Cairo's RGB24 is a native-endian 32-bit word 0x??RRGGBB per pixel: the bitmap's own
  // layout, so rows copy as they are.
  cairo_surface_flush(frame_);
  Copy(src, {0, 0, src.width(), src.height()});
  frame_current_ = true;
}

void SurfaceTarget::DrawChanged(int x, int y, const gfx::Bitmap& src,
                                std::span<const gfx::Rect> changed) {
  const gfx::Rect at{x, y, x + src.width(), y + src.height()};
  if (frame_ == nullptr || !(at == frame_at_) ||
      cairo_image_surface_get_width(frame_) != src.width() ||
      cairo_image_surface_get_height(frame_) != src.height()) {
    Draw(x, y, src);
    return;
  }
  parts_.clear();
  const gfx::Rect whole{0, 0, src.width(), src.height()};
  for (const gfx::Rect& r : changed) {
    const gfx::Rect part = gfx::Intersect(r, whole);
    if (!gfx::Empty(part)) parts_.push_back(part);
  }
  MergeNearby(parts_);
  if (GamePlane* plane = Plane(false)) {
    shown_.clear();
    for (const gfx::Rect& part : parts_) {
      shown_.push_back(Reach({part.left + x, part.top + y, part.right + x, part.bottom + y}));
    }
    ShowOnPlane(*plane, src, shown_);
    return;
  }
  // GTK shows the frames from here on; the kept frame must first be whole again.
  if (!frame_current_) {
    Draw(x, y, src);
    return;
  }
  cairo_surface_flush(frame_);
  // The frame's changed parts go to GTK as one region: each separate request costs a walk
  // through the widget and window hierarchy, and GTK merges them into one region anyway.
  cairo_region_t* changed_area = cairo_region_create();
  for (const gfx::Rect& part : parts_) {
    Copy(src, part);
    Invalidate(Reach({part.left + x, part.top + y, part.right + x, part.bottom + y}), changed_area);
  }
  if (!cairo_region_is_empty(changed_area)) Repaint(changed_area);
  cairo_region_destroy(changed_area);
}

GamePlane* SurfaceTarget::Plane(bool recheck) {
  // Between full frames only Attach changes where the plane belongs, and it lets it go. Off
  // the main thread GTK is not asked: the plane there is the one the main thread made, and
  // when GTK's surface changes under it, Paint lets it go.
  if (!OnGtkThread()) return plane_.get();
  if (!recheck && plane_ != nullptr) return plane_.get();
  if (planes_ == nullptr || widget_ == nullptr || frame_ == nullptr) return nullptr;
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget_));
  if (window == nullptr || !GDK_IS_WAYLAND_WINDOW(window)) return nullptr;
  wl_surface* parent = gdk_wayland_window_get_wl_surface(window);
  // The frame on the output, widened to whole surface pixels (a sub-surface lies at whole
  // ones); the widening shows the fill, as the window around it does.
  const gfx::Rect frame = Reach(frame_at_);
  const std::int64_t d = scale_.device;
  const gfx::Rect area = gfx::Intersect({static_cast<std::int32_t>(FloorDiv(frame.left, d) * d),
                                         static_cast<std::int32_t>(FloorDiv(frame.top, d) * d),
                                         static_cast<std::int32_t>(CeilDiv(frame.right, d) * d),
                                         static_cast<std::int32_t>(CeilDiv(frame.bottom, d) * d)},
                                        {0, 0, device_width_, device_height_});
  if (plane_ != nullptr && plane_->parent() == parent && plane_->area() == area &&
      plane_->scale() == scale_) {
    return plane_.get();
  }
  plane_.reset();
  if (parent == nullptr || gfx::Empty(area)) return nullptr;
  plane_ = GamePlane::Make(*planes_, parent, area, scale_, *this, frame_lock_);
  if (plane_ != nullptr) {
    plane_->OnFrameAsked([this] {
      if (seen_) seen_();
    });
    // GTK's next commit of its surface puts the new plane in place.
    gtk_widget_queue_draw(widget_);
  }
  return plane_.get();
}

bool SurfaceTarget::Unseen(GamePlane::Clock::time_point now) const {
  if (plane_ == nullptr) return false;
  const auto since = plane_->waiting_since();
  return since && now - *since > kUnseenAfter;
}

void SurfaceTarget::PaintPart(const PlaneBuffer& buffer, const gfx::Rect& part) {
  // The plane asks only while it is shown a frame, which is then at hand in the scene's
  // bitmap: its pixels go straight into the plane's buffer.
  if (showing_ == nullptr) return;
  const gfx::Bitmap& src = *showing_;
  if (!layout_.scaled && gfx::Contains(frame_at_, part)) {
    // Unzoomed, the game's pixels are the output's. The unused top byte is set: a compositor
    // that copies the pixels into a buffer with alpha as they are (Weston's pixman renderer
    // does) would otherwise hand screenshots and screen copies a transparent playfield.
    for (int row = part.top; row < part.bottom; ++row) {
      auto* out =
          reinterpret_cast<std::uint32_t*>(
              buffer.pixels + static_cast<std::ptrdiff_t>(row - buffer.at.top) * buffer.stride) +
          (part.left - buffer.at.left);
      CopyOpaque(out, src.Row(row - frame_at_.top) + (part.left - frame_at_.left), part.Width());
    }
    return;
  }
  // Zoomed (or reaching past the frame): cairo scales, as in GTK's paint. It only reads the
  // bitmap through this surface.
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<gfx::Color*>(src.Row(0))), CAIRO_FORMAT_RGB24,
      src.width(), src.height(), src.width() * static_cast<int>(sizeof(gfx::Color)));
  cairo_t* cr = cairo_create(buffer.image);
  cairo_translate(cr, -buffer.at.left, -buffer.at.top);
  cairo_rectangle(cr, part.left, part.top, part.Width(), part.Height());
  cairo_clip(cr);
  PaintDevice(cr, source);
  cairo_destroy(cr);
  cairo_surface_destroy(source);
}

void SurfaceTarget::Paint(cairo_t* cr) {
  // GTK paints its window anew when its surface is new too (the window mapped again): the
  // plane on the old one goes, and the next frame, on the main thread, makes it again.
  if (plane_ != nullptr && widget_ != nullptr) {
    GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget_));
    if (window == nullptr || !GDK_IS_WAYLAND_WINDOW(window) ||
        gdk_wayland_window_get_wl_surface(window) != plane_->parent()) {
      plane_.reset();
    }
  }
  cairo_save(cr);
  // Device pixels: the game's pixels map 1:1 onto the output's, whatever its scale factor.
  const double to_widget = static_cast<double>(scale_.surface) / scale_.device;
  cairo_scale(cr, to_widget, to_widget);
  // While the plane shows the frames the kept one is out of date; it lies under the plane, and
  // what shows for the moment a plane is made again is the fill.
  PaintDevice(cr, frame_current_ ? frame_ : nullptr);
  cairo_restore(cr);
}

void SurfaceTarget::PaintDevice(cairo_t* cr, cairo_surface_t* source) {
  cairo_save(cr);
  const gfx::Rect frame = source != nullptr ? ToDevice(frame_at_) : gfx::Rect{};
  // Most repaints are of the game's changed parts, all inside the frame: then there is no
  // border to fill and no need to clip to the frame (both cost as much as the copy itself).
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const bool inside = source != nullptr && x1 >= frame.left && y1 >= frame.top &&
                      x2 <= frame.right && y2 <= frame.bottom;
  if (!inside) {
    // Around the frame: the fill's colour (black); the frame's own pixels are painted once.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, std::max(device_width_, 1) + scale_.device,
                    std::max(device_height_, 1) + scale_.device);
    if (source != nullptr)
      cairo_rectangle(cr, frame.left, frame.top, frame.Width(), frame.Height());
    cairo_set_source_rgb(cr, gfx::Red(fill_) / 255.0, gfx::Green(fill_) / 255.0,
                         gfx::Blue(fill_) / 255.0);
    cairo_fill(cr);
  }
  if (source != nullptr) {
    if (!inside) {
      cairo_rectangle(cr, frame.left, frame.top, frame.Width(), frame.Height());
      cairo_clip(cr);
    }
    if (layout_.scaled) {
      cairo_translate(cr, layout_.dest.left, layout_.dest.top);
      cairo_scale(cr,
                  static_cast<double>(layout_.dest.Width()) / std::max(layout_.logical_width, 1),
                  static_cast<double>(layout_.dest.Height()) / std::max(layout_.logical_height, 1));
    }
    cairo_set_source_surface(cr, source, frame_at_.left, frame_at_.top);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             layout_.smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
  }
  cairo_restore(cr);
}

}  // namespace vorn::wayland
