#include "platform/wayland/game_plane.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>

#include "platform/wayland/private_queue.h"
#include "viewporter-client-protocol.h"

namespace vorn::wayland {
namespace {

// Two buffers are enough where the compositor keeps the one it shows until the next arrives;
// a third covers one that is slow to let go. Beyond that a frame's changes wait.
constexpr std::size_t kMaxBuffers = 3;

// A tile's side in device pixels (rounded up to whole surface pixels): small enough that a
// frame's changes, mostly things of a few dozen pixels, damage little beyond themselves, large
// enough that the playfield needs few surfaces.
constexpr std::int32_t kTileSize = 128;
// A zoomed picture covers a whole output, where things are larger too: there the tiles grow so
// that a row holds at most this many, keeping the surfaces few for the compositor.
constexpr std::int32_t kMostTilesAcross = 8;

// The events' numbers: the only one of wl_buffer and of wl_callback.
constexpr std::uint32_t kBufferRelease = 0;
constexpr std::uint32_t kCallbackDone = 0;

}  // namespace

void GamePlane::Parts::Add(const gfx::Rect& r) {
  if (gfx::Empty(r)) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count_; ++i) {
    if (gfx::Contains(rects_[i], r)) return;
    if (!gfx::Contains(r, rects_[i])) rects_[kept++] = rects_[i];
  }
  count_ = kept;
  if (count_ < rects_.size()) {
    rects_[count_++] = r;
    return;
  }
  std::size_t best = 0;
  std::int64_t least = -1;
  for (std::size_t i = 0; i < count_; ++i) {
    const std::int64_t growth = gfx::Area(gfx::Union(rects_[i], r)) - gfx::Area(rects_[i]);
    if (least < 0 || growth < least) {
      least = growth;
      best = i;
    }
  }
  rects_[best] = gfx::Union(rects_[best], r);
}

std::int64_t GamePlane::Parts::Area() const {
  std::int64_t area = 0;
  for (const gfx::Rect& r : rects()) area += gfx::Area(r);
  return area;
}

PlaneGlobals::PlaneGlobals(wl_display* display) : display_(display) {
  if (display == nullptr) return;
  // The globals are listed on a private queue, so that GDK's handlers see none of it...
  PrivateQueue queue(display);
  queue.ListGlobals(
      [this](wl_registry* registry, std::uint32_t name, const char* interface,
             std::uint32_t version) {
        if (std::strcmp(interface, wl_compositor_interface.name) == 0 && compositor_ == nullptr) {
          // Version 4 damages in buffer pixels, 3 sets the buffer's scale.
          compositor_version_ = std::min<std::uint32_t>(version, 4);
          compositor_ = static_cast<wl_compositor*>(
              wl_registry_bind(registry, name, &wl_compositor_interface, compositor_version_));
        } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 &&
                   subcompositor_ == nullptr) {
          subcompositor_ = static_cast<wl_subcompositor*>(
              wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && shm_ == nullptr) {
          shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 &&
                   viewporter_ == nullptr) {
          viewporter_ = static_cast<wp_viewporter*>(
              wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
        }
      },
      PrivateQueue::Clock::now() + std::chrono::seconds(2));
  // ...and then the objects join the default queue, where GDK's event source dispatches.
  for (void* proxy : {static_cast<void*>(compositor_), static_cast<void*>(subcompositor_),
                      static_cast<void*>(shm_), static_cast<void*>(viewporter_)}) {
    PrivateQueue::ToDefaultQueue(proxy);
  }
}

PlaneGlobals::~PlaneGlobals() {
  if (viewporter_ != nullptr) wp_viewporter_destroy(viewporter_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (subcompositor_ != nullptr) wl_subcompositor_destroy(subcompositor_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
}

std::unique_ptr<GamePlane> GamePlane::Make(const PlaneGlobals& globals, wl_surface* parent,
                                           const gfx::Rect& area, PlaneScale scale,
                                           PlanePainter& painter, std::mutex* lock) {
  const std::int32_t d = scale.device;
  if (!globals.usable() || parent == nullptr || gfx::Empty(area) || d < 1 || scale.surface < 1 ||
      area.left % d != 0 || area.top % d != 0 || area.Width() % d != 0 || area.Height() % d != 0) {
    return nullptr;
  }
  // Without a buffer scale the compositor would enlarge the picture on a scaled output;
  // without a viewport a fractional scale cannot be shown 1:1, nor damaged in buffer pixels.
  if (scale.whole() && d > 1 && globals.compositor_version_ < 3) return nullptr;
  if (!scale.whole() && (globals.viewporter_ == nullptr || globals.compositor_version_ < 4))
    return nullptr;
  // wl_shm's pixels are little-endian words, cairo's and the game's native ones; where the
  // two differ GTK, which converts, shows the game instead.
  if constexpr (std::endian::native != std::endian::little) return nullptr;
  return std::unique_ptr<GamePlane>(new GamePlane(globals, parent, area, scale, painter, lock));
}

GamePlane::GamePlane(const PlaneGlobals& globals, wl_surface* parent, const gfx::Rect& area,
                     PlaneScale scale, PlanePainter& painter, std::mutex* lock)
    : globals_(globals),
      parent_(parent),
      area_(area),
      scale_(scale),
      painter_(painter),
      lock_(lock) {
  // Whole surface pixels, so that tiles meet without a seam.
  const std::int32_t side = std::max(
      kTileSize, (std::max(area.Width(), area.Height()) + kMostTilesAcross - 1) / kMostTilesAcross);
  step_ = (side + scale.device - 1) / scale.device * scale.device;
  columns_ = (area.Width() + step_ - 1) / step_;
  for (std::int32_t top = area.top; top < area.bottom; top += step_) {
    for (std::int32_t left = area.left; left < area.right; left += step_) {
      AddTile({left, top, std::min(left + step_, area.right), std::min(top + step_, area.bottom)});
    }
  }
}

void GamePlane::AddTile(const gfx::Rect& area) {
  auto tile = std::make_unique<Tile>();
  tile->plane = this;
  tile->area = area;
  tile->surface = wl_compositor_create_surface(globals_.compositor_);
  if (tiles_.empty()) {
    // The first tile is the root: on GTK's surface, where its position takes effect with
    // GTK's next commit (made when it paints the window around the playfield). Its frames
    // show as soon as they come, not with GTK's.
    tile->subsurface =
        wl_subcompositor_get_subsurface(globals_.subcompositor_, tile->surface, parent_);
    wl_subsurface_set_position(tile->subsurface, ToSurface(area.left), ToSurface(area.top));
    wl_subsurface_set_desync(tile->subsurface);
  } else {
    // The others are synchronised children of the root: what they are committed with shows
    // only with the root's next commit, so that a frame's tiles all show at once and a thing
    // crossing from one tile into another is never seen torn.
    Tile& root = *tiles_.front();
    tile->subsurface =
        wl_subcompositor_get_subsurface(globals_.subcompositor_, tile->surface, root.surface);
    wl_subsurface_set_position(tile->subsurface, ToSurface(area.left - root.area.left),
                               ToSurface(area.top - root.area.top));
  }
  // No input: pointer and keys go to GTK's window underneath, which ends the saver.
  wl_region* none = wl_compositor_create_region(globals_.compositor_);
  wl_surface_set_input_region(tile->surface, none);
  wl_region_destroy(none);
  wl_region* all = wl_compositor_create_region(globals_.compositor_);
  wl_region_add(all, 0, 0, ToSurface(area.Width()), ToSurface(area.Height()));
  wl_surface_set_opaque_region(tile->surface, all);
  wl_region_destroy(all);
  if (!scale_.whole()) {
    // The buffer's device pixels shown at the tile's size in surface pixels.
    tile->viewport = wp_viewporter_get_viewport(globals_.viewporter_, tile->surface);
    wp_viewport_set_destination(tile->viewport, ToSurface(area.Width()), ToSurface(area.Height()));
  } else if (globals_.compositor_version_ >= 3) {
    wl_surface_set_buffer_scale(tile->surface, scale_.device);
  }
  tile->unshown.Add({0, 0, area.Width(), area.Height()});
  tiles_.push_back(std::move(tile));
}

GamePlane::Buffer::~Buffer() {
  if (view.image != nullptr) cairo_surface_destroy(view.image);
}

GamePlane::~GamePlane() {
  if (frame_ != nullptr) wl_callback_destroy(frame_);
  // The children before the root they sit on.
  for (auto it = tiles_.rbegin(); it != tiles_.rend(); ++it) {
    Tile& tile = **it;
    if (tile.viewport != nullptr) wp_viewport_destroy(tile.viewport);
    wl_subsurface_destroy(tile.subsurface);
    wl_surface_destroy(tile.surface);
    tile.buffers.clear();
    tile.held.reset();
  }
  tiles_.clear();
  wl_display_flush(globals_.display_);
}

int GamePlane::BufferEvent(const void*, void* proxy, std::uint32_t opcode, const wl_message*,
                           wl_argument*) {
  if (opcode == kBufferRelease) {
    auto& buffer = *static_cast<Buffer*>(wl_proxy_get_user_data(static_cast<wl_proxy*>(proxy)));
    const std::unique_lock held = buffer.tile->plane->Guard();
    OnRelease(buffer);
  }
  return 0;
}

int GamePlane::FrameEvent(const void*, void* proxy, std::uint32_t opcode, const wl_message*,
                          wl_argument*) {
  if (opcode == kCallbackDone) {
    auto& plane = *static_cast<GamePlane*>(wl_proxy_get_user_data(static_cast<wl_proxy*>(proxy)));
    const std::unique_lock held = plane.Guard();
    plane.OnFrame(static_cast<wl_callback*>(proxy));
  }
  return 0;
}

void GamePlane::OnRelease(Buffer& buffer) {
  buffer.busy = false;
  Tile& tile = *buffer.tile;
  // While the plane waits for the compositor to ask, the held picture waits too.
  if (tile.held != nullptr && tile.plane->frame_ == nullptr) tile.plane->Commit(false);
}

void GamePlane::OnFrame(wl_callback* callback) {
  wl_callback_destroy(callback);
  frame_ = nullptr;
  waiting_since_.reset();
  // Everything gathered meanwhile lies in buffers (or held pictures) already painted.
  Commit(false);
  if (frame_asked_) frame_asked_();
}

GamePlane::Buffer* GamePlane::FreeBuffer(Tile& tile) {
  // The free buffer that lacks least; usually the one shown last.
  Buffer* best = nullptr;
  for (auto& b : tile.buffers) {
    if (!b->busy && (best == nullptr || b->stale.Area() < best->stale.Area())) best = b.get();
  }
  if (best != nullptr || tile.buffers.size() >= kMaxBuffers) return best;
  const std::int32_t width = tile.area.Width();
  const std::int32_t height = tile.area.Height();
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  auto memory =
      std::make_unique<ShmBuffer>(globals_.shm_, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  if (!memory->ok()) return nullptr;
  auto b = std::make_unique<Buffer>();
  // Painted as opaque ARGB, so that the unused byte of the XRGB pixels says opaque too.
  b->view = {memory->pixels(), stride,
             cairo_image_surface_create_for_data(memory->pixels(), CAIRO_FORMAT_ARGB32, width,
                                                 height, stride),
             tile.area};
  b->memory = std::move(memory);
  b->stale.Add({0, 0, width, height});
  b->tile = &tile;
  wl_proxy_add_dispatcher(reinterpret_cast<wl_proxy*>(b->memory->buffer()),
                          &GamePlane::BufferEvent, nullptr, b.get());
  tile.buffers.push_back(std::move(b));
  return tile.buffers.back().get();
}

void GamePlane::Show(std::span<const gfx::Rect> changed) {
  // Only the tiles a change touches, found by position.
  for (const gfx::Rect& r : changed) {
    const gfx::Rect part = gfx::Intersect(r, area_);
    if (gfx::Empty(part)) continue;
    const std::int32_t first_column = (part.left - area_.left) / step_;
    const std::int32_t last_column = (part.right - 1 - area_.left) / step_;
    const std::int32_t first_row = (part.top - area_.top) / step_;
    const std::int32_t last_row = (part.bottom - 1 - area_.top) / step_;
    for (std::int32_t row = first_row; row <= last_row; ++row) {
      for (std::int32_t column = first_column; column <= last_column; ++column) {
        Tile& tile = *tiles_[static_cast<std::size_t>(row * columns_ + column)];
        const gfx::Rect in_tile = gfx::Intersect(part, tile.area);
        const gfx::Rect local{in_tile.left - tile.area.left, in_tile.top - tile.area.top,
                              in_tile.right - tile.area.left, in_tile.bottom - tile.area.top};
        tile.unshown.Add(local);
        for (auto& b : tile.buffers) b->stale.Add(local);
        if (tile.held != nullptr) tile.held->stale.Add(local);
      }
    }
  }
  // While the compositor has not asked for a frame, the changes are painted but not committed.
  if (frame_ == nullptr) {
    Commit(true);
    return;
  }
  for (auto& tile : tiles_) {
    if (!tile->unshown.empty()) Present(*tile, true, false);
  }
}

void GamePlane::Commit(bool from_painter) {
  // The children first: what they are committed with waits for the root's commit, which
  // shows them all together.
  bool sent = false;
  for (std::size_t i = 1; i < tiles_.size(); ++i) {
    Tile& tile = *tiles_[i];
    if (!tile.unshown.empty()) sent = Present(tile, from_painter) || sent;
  }
  Tile& root = *tiles_.front();
  const bool root_changed = !root.unshown.empty() && Present(root, from_painter);
  if (!sent && !root_changed) return;
  if (!root_changed) {
    // The root's picture stays; its commit puts the children's in place.
    AskFrame();
    wl_surface_commit(root.surface);
  }
  // One write for the whole frame.
  wl_display_flush(globals_.display_);
}

void GamePlane::AskFrame() {
  if (frame_ != nullptr) return;
  // One frame asked for with the root's commit: the compositor answers it when it is time for
  // the next one, and only while it shows the plane.
  frame_ = wl_surface_frame(tiles_.front()->surface);
  wl_proxy_add_dispatcher(reinterpret_cast<wl_proxy*>(frame_), &GamePlane::FrameEvent, nullptr,
                          this);
  waiting_since_ = Clock::now();
}

void GamePlane::Bring(Buffer& b, bool from_painter) {
  const Buffer* held = from_painter ? nullptr : b.tile->held.get();
  cairo_surface_flush(b.view.image);
  for (const gfx::Rect& r : b.stale.rects()) {
    if (held == nullptr) {
      painter_.PaintPart(b.view, {b.view.at.left + r.left, b.view.at.top + r.top,
                                  b.view.at.left + r.right, b.view.at.top + r.bottom});
      continue;
    }
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
      std::memcpy(
          b.view.pixels + static_cast<std::ptrdiff_t>(y) * b.view.stride + r.left * 4,
          held->view.pixels + static_cast<std::ptrdiff_t>(y) * held->view.stride + r.left * 4,
          static_cast<std::size_t>(r.Width()) * 4);
    }
  }
  cairo_surface_mark_dirty(b.view.image);
  b.stale.Clear();
}

bool GamePlane::Present(Tile& tile, bool from_painter, bool commit) {
  Buffer* b = FreeBuffer(tile);
  if (b == nullptr) {
    // Every buffer is with the compositor: the tile's picture is kept until one comes back.
    if (from_painter) {
      if (tile.held == nullptr) {
        auto held = std::make_unique<Buffer>();
        const std::int32_t width = tile.area.Width();
        const std::int32_t height = tile.area.Height();
        held->held.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        auto* pixels = reinterpret_cast<unsigned char*>(held->held.data());
        held->view = {pixels, width * 4,
                      cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width,
                                                          height, width * 4),
                      tile.area};
        held->stale.Add({0, 0, width, height});
        held->tile = &tile;
        tile.held = std::move(held);
      }
      Bring(*tile.held, true);
    }
    return false;
  }
  Bring(*b, from_painter || tile.held == nullptr);
  tile.held.reset();
  if (!commit) return false;  // painted, and the freshest free buffer: shown once asked for

  wl_surface_attach(tile.surface, b->memory->buffer(), 0, 0);
  if (!scale_.whole()) {
    // At a fractional scale the whole tile: KWin 5.27 leaves parts of a tile's changes
    // unshown when a surface with a viewport is damaged in parts (in buffer or in surface
    // pixels alike), and a tile is small.
    wl_surface_damage_buffer(tile.surface, 0, 0, tile.area.Width(), tile.area.Height());
  } else {
    for (const gfx::Rect& r : tile.unshown.rects()) {
      if (globals_.compositor_version_ >= 4) {
        wl_surface_damage_buffer(tile.surface, r.left, r.top, r.Width(), r.Height());
      } else {
        const std::int32_t d = scale_.device;
        const int left = r.left / d;
        const int top = r.top / d;
        wl_surface_damage(tile.surface, left, top, (r.right + d - 1) / d - left,
                          (r.bottom + d - 1) / d - top);
      }
    }
  }
  if (&tile == tiles_.front().get()) AskFrame();
  wl_surface_commit(tile.surface);
  b->busy = true;
  tile.unshown.Clear();
  return true;
}

}  // namespace vorn::wayland
