#pragma once

#include <cairo.h>
#include <wayland-client.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "gfx/rect.h"
#include "platform/wayland/shm_buffer.h"

struct wp_viewporter;
struct wp_viewport;

namespace vorn::wayland {

// How many device pixels a surface pixel spans, as a fraction: `device` device pixels for
// every `surface` surface pixels (2/1 at scale 2, 3/2 at scale 1.5).
struct PlaneScale {
  std::int32_t device = 1;
  std::int32_t surface = 1;
  constexpr PlaneScale() = default;
  constexpr PlaneScale(std::int32_t whole) : device(whole) {}  // NOLINT: a whole scale
  constexpr PlaneScale(std::int32_t device_pixels, std::int32_t surface_pixels)
      : device(device_pixels), surface(surface_pixels) {}
  bool operator==(const PlaneScale&) const = default;
  bool whole() const { return surface == 1; }
};

// What a plane needs from the compositor, bound once on GDK's connection. The objects are
// moved to the connection's default queue, so the events of what is made from them (a
// buffer let go) are delivered by GDK's own event source, in the main loop.
class PlaneGlobals {
 public:
  explicit PlaneGlobals(wl_display* display);
  ~PlaneGlobals();
  PlaneGlobals(const PlaneGlobals&) = delete;
  PlaneGlobals& operator=(const PlaneGlobals&) = delete;

  // Whether planes can be made: every compositor offers these, but a client cannot count on it.
  bool usable() const {
    return compositor_ != nullptr && subcompositor_ != nullptr && shm_ != nullptr;
  }

 private:
  friend class GamePlane;

  wl_display* display_;
  wl_compositor* compositor_ = nullptr;
  std::uint32_t compositor_version_ = 0;
  wl_subcompositor* subcompositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;  // for fractional scales; not every compositor has it
};

// One of the plane's buffers as the painter sees it: `image` wraps `pixels` (cairo ARGB32,
// the same bytes as wl_shm's XRGB8888 on a little-endian machine, the only kind that gets a
// plane; every pixel opaque), and `at` is where its top-left pixel lies on the output, in
// device pixels.
struct PlaneBuffer {
  unsigned char* pixels = nullptr;
  int stride = 0;
  cairo_surface_t* image = nullptr;
  gfx::Rect at;
};

// Paints one part of the picture (device pixels of the output, inside the buffer's area). The
// plane asks only inside GamePlane::Show.
class PlanePainter {
 public:
  virtual void PaintPart(const PlaneBuffer& buffer, const gfx::Rect& part) = 0;

 protected:
  ~PlanePainter() = default;
};

// The game's own picture on an output: sub-surfaces above the output's GTK surface, together
// covering `area` (device pixels, at `scale` device pixels per surface pixel; its edges on
// whole surface pixels), showing buffers in shared memory that the plane paints itself. Each frame
// paints only what changed into buffers the compositor has let go and damages just that, so
// a frame costs a copy of the changed pixels and a handful of requests; GTK's paint cycle
// (clearing, cairo set-up, its own buffer's upkeep) is left out, as is GTK itself except
// when the window around the playfield needs painting. The sub-surfaces take no input, so
// the pointer and keys still reach GTK's window.
//
// The area is cut into tiles, one sub-surface each: some compositors (Weston up to 10) widen
// a sub-surface's damage to the box around all of it, which for a frame's scattered changes
// is most of the playfield, repainted on every frame. A tile's box stays near what changed.
// The first tile is the root, a sub-surface of GTK's; the others are synchronised children of
// it, so a frame's tiles show together, with the root's commit.
//
// At a whole scale a tile's buffer has the scale set; at a fractional one (1.5: the picture is
// drawn in the output's own device pixels while surfaces are placed in surface pixels) each
// tile is a buffer of its device pixels shown at its size in surface pixels (wp_viewporter),
// which the compositor maps back onto exactly those device pixels: every tile starts and ends
// on a whole surface pixel, so tiles meet without a seam. A fractional scale needs the
// compositor's wp_viewporter and wl_compositor version 4.
//
// Made and destroyed on the main thread, whose loop delivers the compositor's events for it.
// Shown frames may come from another thread, with `lock` held; the plane's event handlers
// then take that lock too.
class GamePlane {
 public:
  // Null when the plane cannot be made. `lock` (null: everything on the main thread) must
  // outlive the plane.
  static std::unique_ptr<GamePlane> Make(const PlaneGlobals& globals, wl_surface* parent,
                                         const gfx::Rect& area, PlaneScale scale,
                                         PlanePainter& painter, std::mutex* lock = nullptr);
  ~GamePlane();
  GamePlane(const GamePlane&) = delete;
  GamePlane& operator=(const GamePlane&) = delete;

  wl_surface* parent() const { return parent_; }
  const gfx::Rect& area() const { return area_; }
  PlaneScale scale() const { return scale_; }

  // Shows the picture with `changed` (device pixels; what lies outside the area is ignored)
  // painted anew by the painter. A tile whose buffers are all still with the compositor keeps
  // its picture in memory of its own and shows it when the first one comes back.
  //
  // The plane commits only when the compositor has asked for a frame (wl_surface.frame on
  // its last commit): until then what changes is painted into buffers kept back, gathered
  // over as many calls as come, and the whole of it is committed when the compositor asks.
  // A compositor that shows nothing (its outputs asleep, a locker above) stops asking, and
  // the plane then commits nothing at all.
  void Show(std::span<const gfx::Rect> changed);

  using Clock = std::chrono::steady_clock;
  // Since when the plane has waited for the compositor to ask for a frame; nullopt when it
  // does not wait (it commits the next change at once).
  std::optional<Clock::time_point> waiting_since() const { return waiting_since_; }
  // Called (main loop, from the compositor's event) when the compositor asks for a frame after
  // the plane has waited for it. It must not destroy the plane.
  void OnFrameAsked(std::function<void()> asked) { frame_asked_ = std::move(asked); }

 private:
  // A handful of rectangles (tile pixels), kept without allocating: a frame changes only a
  // few things in a tile. Beyond the room for them a new one joins the one it grows least.
  // They may overlap, which costs a few pixels copied and damaged twice.
  class Parts {
   public:
    void Add(const gfx::Rect& r);
    void Clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    std::span<const gfx::Rect> rects() const { return {rects_.data(), count_}; }
    std::int64_t Area() const;  // overlaps counted twice

   private:
    std::array<gfx::Rect, 8> rects_{};
    std::size_t count_ = 0;
  };

  struct Tile;
  struct Buffer {
    std::unique_ptr<ShmBuffer> memory;  // null for the held picture
    std::vector<std::uint32_t> held;    // the held picture's pixels
    PlaneBuffer view;
    Parts stale;        // what it lacks of the picture
    bool busy = false;  // with the compositor
    Tile* tile = nullptr;
    ~Buffer();
  };
  struct Tile {
    GamePlane* plane = nullptr;
    gfx::Rect area;  // device pixels of the output
    wl_surface* surface = nullptr;
    wl_subsurface* subsurface = nullptr;
    wp_viewport* viewport = nullptr;  // at a fractional scale
    std::vector<std::unique_ptr<Buffer>> buffers;
    Parts unshown;  // changed since its last buffer was shown
    // The picture while every buffer is with the compositor, until one comes back.
    std::unique_ptr<Buffer> held;
  };

  GamePlane(const PlaneGlobals& globals, wl_surface* parent, const gfx::Rect& area,
            PlaneScale scale, PlanePainter& painter, std::mutex* lock);
  // The lock of frames shown from another thread, taken (none: an empty one).
  std::unique_lock<std::mutex> Guard() const {
    return lock_ != nullptr ? std::unique_lock(*lock_) : std::unique_lock<std::mutex>();
  }
  // Device pixels to surface pixels (`v` on whole surface pixels).
  std::int32_t ToSurface(std::int32_t v) const { return v / scale_.device * scale_.surface; }
  void AddTile(const gfx::Rect& area);
  Buffer* FreeBuffer(Tile& tile);
  // Paints what `b` lacks from the painter (inside Show) or from the tile's held picture.
  void Bring(Buffer& b, bool from_painter);
  // Paints what `tile` has not shown into a free buffer and, when `commit`, commits it; false
  // when no buffer was free (the picture is then held, if the painter is at hand) or nothing
  // was committed. A child's commit shows with the root's next one.
  bool Present(Tile& tile, bool from_painter, bool commit = true);
  // Commits every tile that has something to show and then the root, asking for a frame.
  void Commit(bool from_painter);
  void AskFrame();
  // The compositor's events for the plane's buffers and frames, taken by dispatchers: a
  // listener's call goes through libffi, which costs as much again as the event itself.
  static int BufferEvent(const void*, void* proxy, std::uint32_t opcode, const wl_message*,
                         wl_argument*);
  static int FrameEvent(const void*, void* proxy, std::uint32_t opcode, const wl_message*,
                        wl_argument*);
  static void OnRelease(Buffer& buffer);
  void OnFrame(wl_callback* callback);

  const PlaneGlobals& globals_;
  wl_surface* parent_;
  gfx::Rect area_;
  PlaneScale scale_;
  PlanePainter& painter_;
  std::mutex* lock_;
  std::int32_t step_ = 0;     // a tile's side
  std::int32_t columns_ = 0;  // tiles in a row, left to right, rows top to bottom
  std::vector<std::unique_ptr<Tile>> tiles_;  // the root first
  wl_callback* frame_ = nullptr;  // asked with the last commit, until the compositor answers
  std::optional<Clock::time_point> waiting_since_;
  std::function<void()> frame_asked_;
};

}  // namespace vorn::wayland
