#include "platform/wayland/desktop_capture.h"

#if VORN_WAYLAND_SCREENCOPY
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/wayland/shm_buffer.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#endif

namespace vorn::wayland {

#if VORN_WAYLAND_SCREENCOPY
namespace {

using Clock = std::chrono::steady_clock;

// The objects of one capture, all on the private queue; the destructor lets go of them in
// the order the protocol needs (every proxy before its queue).
struct Capture {
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;
  wl_display* wrapper = nullptr;  // the display, with its new objects on `queue`
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;
  zwlr_screencopy_manager_v1* manager = nullptr;
  zwlr_screencopy_frame_v1* frame = nullptr;
  std::unique_ptr<ShmBuffer> buffer;

  // What the frame said.
  bool have_buffer = false;
  std::uint32_t format = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t stride = 0;
  bool buffers_done = false;  // version 3 lists every kind of buffer, then says it is done
  bool y_invert = false;
  bool ready = false;
  bool failed = false;

  ~Capture() {
    buffer.reset();
    if (frame != nullptr) zwlr_screencopy_frame_v1_destroy(frame);
    if (manager != nullptr) zwlr_screencopy_manager_v1_destroy(manager);
    if (shm != nullptr) wl_shm_destroy(shm);
    if (registry != nullptr) wl_registry_destroy(registry);
    if (wrapper != nullptr) wl_proxy_wrapper_destroy(wrapper);
    if (queue != nullptr) wl_event_queue_destroy(queue);
  }
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  auto* c = static_cast<Capture*>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0 && c->shm == nullptr) {
    c->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 &&
             c->manager == nullptr) {
    c->manager = static_cast<zwlr_screencopy_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface,
                         std::min<std::uint32_t>(version, 3)));
  }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

void OnBuffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
              std::uint32_t height, std::uint32_t stride) {
  auto* c = static_cast<Capture*>(data);
  if (c->have_buffer) return;
  c->have_buffer = true;
  c->format = format;
  c->width = width;
  c->height = height;
  c->stride = stride;
}
void OnFlags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
  static_cast<Capture*>(data)->y_invert = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}
void OnReady(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
  static_cast<Capture*>(data)->ready = true;
}
void OnFailed(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<Capture*>(data)->failed = true;
}
void OnDamage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
              std::uint32_t) {}
void OnDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}
void OnBufferDone(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<Capture*>(data)->buffers_done = true;
}
constexpr zwlr_screencopy_frame_v1_listener kFrameListener{
    OnBuffer, OnFlags, OnReady, OnFailed, OnDamage, OnDmabuf, OnBufferDone};

// Dispatches the private queue until `done()` holds. False when the deadline passes first or
// the connection fails.
template <typename Done>
bool DispatchUntil(Capture& c, Clock::time_point deadline, Done done) {
  while (true) {
    if (wl_display_dispatch_queue_pending(c.display, c.queue) < 0) return false;
    if (done()) return true;
    if (wl_display_prepare_read_queue(c.display, c.queue) != 0) continue;  // more queued
    if (wl_display_flush(c.display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(c.display);
      return false;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd fd{wl_display_get_fd(c.display), POLLIN, 0};
    const int polled = left > 0 ? poll(&fd, 1, static_cast<int>(left)) : 0;
    if (polled <= 0) {
      wl_display_cancel_read(c.display);
      if (polled < 0 && errno == EINTR) continue;
      return false;
    }
    if (wl_display_read_events(c.display) < 0) return false;
  }
}

}  // namespace

gfx::Bitmap CaptureOutput(wl_display* display, wl_output* output, int timeout_ms) {
  if (display == nullptr || output == nullptr) return {};
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  Capture c;
  c.display = display;
  c.queue = wl_display_create_queue(display);
  c.wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (c.queue == nullptr || c.wrapper == nullptr) return {};
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(c.wrapper), c.queue);
  c.registry = wl_display_get_registry(c.wrapper);
  wl_registry_add_listener(c.registry, &kRegistryListener, &c);
  // The globals come before the reply to a sync sent after asking for them.
  bool listed = false;
  wl_callback* sync = wl_display_sync(c.wrapper);
  static constexpr wl_callback_listener kSyncListener{
      [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
  wl_callback_add_listener(sync, &kSyncListener, &listed);
  const bool answered = DispatchUntil(c, deadline, [&] { return listed; });
  wl_callback_destroy(sync);
  if (!answered || c.shm == nullptr || c.manager == nullptr) return {};

  c.frame = zwlr_screencopy_manager_v1_capture_output(c.manager, 0, output);
  zwlr_screencopy_frame_v1_add_listener(c.frame, &kFrameListener, &c);
  const bool lists_buffers = zwlr_screencopy_manager_v1_get_version(c.manager) >= 3;
  if (!DispatchUntil(c, deadline, [&] {
        return c.failed || (lists_buffers ? c.buffers_done : c.have_buffer);
      })) {
    return {};
  }
  // Only the 32-bit formats whose bytes are B, G, R, (A or unused) in memory: what every
  // wlroots compositor offers for shared memory.
  if (c.failed || !c.have_buffer ||
      (c.format != WL_SHM_FORMAT_XRGB8888 && c.format != WL_SHM_FORMAT_ARGB8888) || c.width == 0 ||
      c.height == 0 || c.width > 16384 || c.height > 16384 || c.stride < c.width * 4 ||
      c.stride % 4 != 0) {
    return {};
  }
  c.buffer = std::make_unique<ShmBuffer>(c.shm, static_cast<std::int32_t>(c.width),
                                         static_cast<std::int32_t>(c.height),
                                         static_cast<std::int32_t>(c.stride), c.format);
  if (!c.buffer->ok()) return {};
  zwlr_screencopy_frame_v1_copy(c.frame, c.buffer->buffer());
  if (!DispatchUntil(c, deadline, [&] { return c.ready || c.failed; }) || !c.ready) return {};

  const int width = static_cast<int>(c.width);
  const int height = static_cast<int>(c.height);
  gfx::Bitmap bitmap(width, height);
  const std::uint8_t* bytes = c.buffer->pixels();
  for (int y = 0; y < height; ++y) {
    const int source_row = c.y_invert ? height - 1 - y : y;
    // wl_shm's formats are little-endian words: blue, green, red, then alpha or nothing.
    const std::uint8_t* in = bytes + static_cast<std::size_t>(source_row) * c.stride;
    gfx::Color* out = bitmap.Row(y);
    for (int x = 0; x < width; ++x, in += 4) out[x] = gfx::Rgb(in[2], in[1], in[0]);
  }
  return bitmap;
}

#else

gfx::Bitmap CaptureOutput(wl_display*, wl_output*, int) {
  return {};
}

#endif

gfx::Bitmap OutputCapture::CaptureScreen() {
  return CaptureOutput(display_, output_);
}

}  // namespace vorn::wayland
