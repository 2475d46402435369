#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "platform/linux/layout.h"
#include "platform/wayland/game_plane.h"
#include "saver/settings.h"
#include "scene/target.h"

namespace vorn::wayland {

// The target of the game on one output's surface. The game draws for the output in device
// pixels (or, zoomed, for a screen of the playfield's size scaled onto it): the frame is kept
// in an image of its own size, and each frame only the parts that changed are copied into
// it and shown. Where the compositor allows (every one does), the frame shows on a plane of
// its own above the GTK window (see GamePlane), which this target paints; GTK then paints the
// window only when what lies around the frame changes. Without a plane the changed parts are
// invalidated, and the widget's draw handler (Paint) puts them into the window. Either way
// the picture lands in device pixels, 1:1 or zoomed, whatever the output's scale factor.
//
// Made on the main thread, where GTK paints it in its loop. Frames come on the main thread,
// or, while its plane shows them (CanDrawHere), on the drawing thread with `frame_lock` held:
// the main thread holds that lock wherever it touches the target, and the plane's own events
// take it. A frame drawn off the main thread makes no call into GTK: what it needs GTK to
// repaint is gathered and handed to the main loop, and its plane stays where it is (the
// main thread makes and moves planes). Whoever runs the main loop is GTK's thread: the
// drawing thread too, between frames, while the loop is lent to it.
class SurfaceTarget final : public scene::TargetCanvas, private PlanePainter {
 public:
  // `planes` (may be null: no plane) and `frame_lock` (may be null: frames on the main thread
  // only) must outlive the target.
  SurfaceTarget(saver::ZoomMode zoom, const PlaneGlobals* planes,
                std::mutex* frame_lock = nullptr)
      : zoom_(zoom), planes_(planes), frame_lock_(frame_lock) {}
  ~SurfaceTarget() override;
  SurfaceTarget(const SurfaceTarget&) = delete;
  SurfaceTarget& operator=(const SurfaceTarget&) = delete;

  // Shows the game in `widget` (null: nowhere, until the next Attach), an output of
  // device_width x device_height pixels at `scale` device pixels per widget pixel (a fraction
  // at fractional scales). Returns
  // whether the screen the game draws for has changed size, which the caller tells the scene.
  bool Attach(GtkWidget* widget, std::int32_t device_width, std::int32_t device_height,
              PlaneScale scale);
  GtkWidget* widget() const { return widget_; }
  const linux_host::FrameLayout& layout() const { return layout_; }

  void FillRect(const gfx::Rect& r, gfx::Color c) override;
  void Draw(int x, int y, const gfx::Bitmap& src) override;
  void DrawChanged(int x, int y, const gfx::Bitmap& src,
                   std::span<const gfx::Rect> changed) override;

  // The draw handler's work: the part of the widget that `cr` clips to, in device pixels.
  void Paint(cairo_t* cr);

  // Whether the compositor has shown nothing of the game for a while: its plane has waited
  // longer than kUnseenAfter for the compositor to ask for a frame (its output asleep, a
  // locker above it). Frames drawn meanwhile would reach nobody. False without a plane.
  using Clock = GamePlane::Clock;
  bool Unseen(Clock::time_point now) const;
  static constexpr std::chrono::milliseconds kUnseenAfter{250};
  // Called (main loop) when the compositor asks for a frame after the plane has waited.
  void OnSeen(std::function<void()> seen) { seen_ = std::move(seen); }

  // With the frame lock held: whether the next frame may be drawn on the drawing thread,
  // which it may while a plane shows the frames and the compositor sees them.
  bool CanDrawHere(Clock::time_point now) const { return plane_ != nullptr && !Unseen(now); }

 private:
  // Paint's work with `cr` in device pixels of the output: the fill, and `source` (the frame's
  // pixels, at frame_at_; null: none) zoomed as the layout says.
  void PaintDevice(cairo_t* cr, cairo_surface_t* source);
  // Shows `src` with `device_parts` changed on the plane, which paints them from `src`.
  void ShowOnPlane(GamePlane& plane, const gfx::Bitmap& src,
                   std::span<const gfx::Rect> device_parts);
  // PlanePainter: the frame being shown, copied as it is when not zoomed.
  void PaintPart(const PlaneBuffer& buffer, const gfx::Rect& part) override;
  // The plane for the frame where it lies now, made anew when the frame, the output's scale
  // or GTK's surface has changed (looked at again only when `recheck`, for a full frame, or
  // when there is no plane); null when there is none to be had.
  GamePlane* Plane(bool recheck);
  // The output's pixels (device pixels) that change when `r` (the game's screen) of the
  // frame does: r itself unzoomed, else as far as the zoom's scaling spreads it.
  gfx::Rect Reach(const gfx::Rect& r) const;
  // Where a rectangle of the game's screen lands on the output, in device pixels (rounded
  // outwards when zoomed).
  gfx::Rect ToDevice(const gfx::Rect& r) const;
  // Asks GTK to repaint a rectangle given in device pixels, at once or (batch not null) by
  // adding it to `batch`, a region in widget pixels the caller hands to GTK.
  void Invalidate(const gfx::Rect& device, cairo_region_t* batch = nullptr);
  // Copies `part` (src's coordinates, already inside src) into the kept frame.
  void Copy(const gfx::Bitmap& src, const gfx::Rect& part);
  // GTK's thread: the main one, or the drawing thread while it runs the main loop lent to it.
  bool OnGtkThread() const {
    return std::this_thread::get_id() == main_thread_ || g_main_context_is_owner(nullptr);
  }
  // Asks GTK to repaint `area` (widget pixels; null: the whole widget): at once on the main
  // thread, else gathered for the main loop, which passes it on (FlushRepaints).
  void Repaint(const cairo_region_t* area);
  static gboolean FlushRepaints(gpointer self);

  saver::ZoomMode zoom_;
  const PlaneGlobals* planes_;
  std::mutex* frame_lock_;
  const std::thread::id main_thread_ = std::this_thread::get_id();
  // Repaints asked for off the main thread, until the main loop passes them on.
  cairo_region_t* repaints_ = nullptr;
  bool repaint_all_ = false;
  guint flush_source_ = 0;
  std::unique_ptr<GamePlane> plane_;
  std::function<void()> seen_;
  GtkWidget* widget_ = nullptr;
  PlaneScale scale_;
  std::int32_t device_width_ = 0;
  std::int32_t device_height_ = 0;
  linux_host::FrameLayout layout_;
  gfx::Color fill_ = gfx::kBlack;
  // The last frame for GTK to paint, RGB24 (the bitmap's own layout); kept only while GTK
  // shows the frames (frame_current_), out of date while the plane does.
  cairo_surface_t* frame_ = nullptr;
  bool frame_current_ = false;
  gfx::Rect frame_at_;                    // where the frame lies on the game's screen
  const gfx::Bitmap* showing_ = nullptr;  // the frame being shown on the plane, while it is
  std::vector<gfx::Rect> parts_;          // a frame's changed parts, kept to reuse its memory
  std::vector<gfx::Rect> shown_;          // the same on the output, for the plane
};

}  // namespace vorn::wayland
