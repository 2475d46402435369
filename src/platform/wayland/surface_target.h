#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "platform/linux/layout.h"
#include "saver/settings.h"
#include "scene/target.h"

namespace vorn::wayland {

// The target of the game on one output's surface. The game draws for the output in device
// pixels (or, zoomed, for a screen of the playfield's size scaled onto it): the frame is kept
// in an image of its own size, and each frame only the parts that changed are copied into
// it and invalidated, so GTK repaints just those. The widget's draw handler (Paint) then
// puts the picture into device pixels, 1:1 or zoomed, whatever the output's scale factor.
// Main thread only: the scene draws on it inside the frame, GTK paints it in its loop.
class SurfaceTarget final : public scene::TargetCanvas {
 public:
  explicit SurfaceTarget(saver::ZoomMode zoom) : zoom_(zoom) {}
  ~SurfaceTarget() override;
  SurfaceTarget(const SurfaceTarget&) = delete;
  SurfaceTarget& operator=(const SurfaceTarget&) = delete;

  // Shows the game in `widget` (null: nowhere, until the next Attach), an output of
  // device_width x device_height pixels at `scale` device pixels per widget pixel. Returns
  // whether the screen the game draws for has changed size, which the caller tells the scene.
  bool Attach(GtkWidget* widget, std::int32_t device_width, std::int32_t device_height,
              std::int32_t scale);
  GtkWidget* widget() const { return widget_; }
  const linux_host::FrameLayout& layout() const { return layout_; }

  void FillRect(const gfx::Rect& r, gfx::Color c) override;
  void Draw(int x, int y, const gfx::Bitmap& src) override;
  void DrawChanged(int x, int y, const gfx::Bitmap& src,
                   std::span<const gfx::Rect> changed) override;

  // The draw handler's work: the part of the widget that `cr` clips to, in device pixels.
  void Paint(cairo_t* cr);

 private:
  // Where a rectangle of the game's screen lands on the output, in device pixels (rounded
  // outwards when zoomed).
  gfx::Rect ToDevice(const gfx::Rect& r) const;
  // Asks GTK to repaint a rectangle given in device pixels, at once or (batch not null) by
  // adding it to `batch`, a region in widget pixels the caller hands to GTK.
  void Invalidate(const gfx::Rect& device, cairo_region_t* batch = nullptr);
  // Copies `part` (src's coordinates, already inside src) into the kept frame.
  void Copy(const gfx::Bitmap& src, const gfx::Rect& part);

  saver::ZoomMode zoom_;
  GtkWidget* widget_ = nullptr;
  std::int32_t scale_ = 1;
  std::int32_t device_width_ = 0;
  std::int32_t device_height_ = 0;
  linux_host::FrameLayout layout_;
  gfx::Color fill_ = gfx::kBlack;
  cairo_surface_t* frame_ = nullptr;  // the last frame, RGB24 (the bitmap's own layout)
  gfx::Rect frame_at_;                // where it lies on the game's screen
  std::vector<gfx::Rect> parts_;      // a frame's changed parts, kept to reuse its memory
};

}  // namespace vorn::wayland
