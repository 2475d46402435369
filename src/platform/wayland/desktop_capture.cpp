/*
 * Takes a picture of a Wayland output by screen copy and turns it upright. CaptureOutput() lists
 * the globals on a private event queue and asks for a frame, whose events the handlers note in a
 * Capture; the waits in between test those notes, all against one deadline. Once the frame has
 * told its layout, a shared-memory buffer of that layout is made and filled, and UprightPicture()
 * converts it to a bitmap. Failures give an empty bitmap, as does a build without
 * VORN_WAYLAND_SCREENCOPY.
 */
#include "platform/wayland/desktop_capture.h"

#include <utility>

#if VORN_WAYLAND_SCREENCOPY
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/wayland/private_queue.h"
#include "platform/wayland/shm_buffer.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#endif

namespace vorn::wayland {

gfx::Bitmap UprightPicture(const std::uint8_t* bytes, int width, int height, int stride,
                           std::int32_t transform, bool y_invert) {
  // A pixel takes four bytes, so with a shorter stride the lookups would run on into the next row.
  if (bytes == nullptr || width <= 0 || height <= 0 || stride < width * 4) return {};
  // The framebuffer is the upright picture flipped (the flipped transforms) and then turned a
  // quarter counter-clockwise per step; each upright pixel is looked up by doing the same to
  // its position.
  const int turns = transform & 3;
  // wl_output numbers the plain turns 0 to 3 and the flipped ones 4 to 7: transform 5 gives one
  // turn and flipped.
  const bool flipped = (transform & 4) != 0;
  // An odd number of quarter turns swaps the sides: a 1920 x 1080 framebuffer with transform 1
  // becomes a 1080 x 1920 bitmap.
  const int out_width = (turns & 1) != 0 ? height : width;
  const int out_height = (turns & 1) != 0 ? width : height;
  gfx::Bitmap bitmap(out_width, out_height);
  for (int y = 0; y < out_height; ++y) {
    gfx::Color* out = bitmap.Row(y);
    for (int x = 0; x < out_width; ++x) {
      int fx = flipped ? out_width - 1 - x : x;
      int fy = y;
      int w = out_width;
      int h = out_height;
      // Each step takes (fx, fy) in a picture w wide to (fy, w - 1 - fx) in the turned one, whose
      // sides are swapped. With a 1080 x 1920 bitmap and one turn, the upright pixel (1079, 0) is
      // read from (0, 0) and the pixel (0, 0) from (0, 1079).
      for (int t = 0; t < turns; ++t) {
        const int turned_x = fy;
        fy = w - 1 - fx;
        fx = turned_x;
        std::swap(w, h);
      }
      // After the turns fy is a framebuffer row, so it is mirrored by the framebuffer's height,
      // not the bitmap's: of 1080 rows, row 0 is read from row 1079.
      if (y_invert) fy = height - 1 - fy;
      // wl_shm's formats are little-endian words: blue, green, red, then alpha or nothing.
      const std::uint8_t* in =
          bytes + static_cast<std::size_t>(fy) * static_cast<std::size_t>(stride) + fx * 4;
      out[x] = gfx::Rgb(in[2], in[1], in[0]);
    }
  }
  return bitmap;
}

#if VORN_WAYLAND_SCREENCOPY
namespace {

using Clock = PrivateQueue::Clock;

// The objects of one capture, all on the private queue; the destructor lets go of them before
// the queue goes.
struct Capture {
  explicit Capture(wl_display* display) : queue(display) {}
  ~Capture() {
    // Members are destroyed only after this body has run, so the buffer is reset by hand to go
    // before the wl_shm it was made from.
    buffer.reset();
    if (frame != nullptr) zwlr_screencopy_frame_v1_destroy(frame);
    if (manager != nullptr) zwlr_screencopy_manager_v1_destroy(manager);
    if (shm != nullptr) wl_shm_destroy(shm);
  }

  // Declared first and so destroyed last, after the objects whose events it carries.
  PrivateQueue queue;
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
};

void OnBuffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
              std::uint32_t height, std::uint32_t stride) {
  auto* c = static_cast<Capture*>(data);
  // The first layout told is kept whole; a later one cannot mix its values in.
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
// The entries stand in the protocol's event order, as libwayland picks the function by the event's
// number.
constexpr zwlr_screencopy_frame_v1_listener kFrameListener{
    OnBuffer, OnFlags, OnReady, OnFailed, OnDamage, OnDmabuf, OnBufferDone};

}  // namespace

gfx::Bitmap CaptureOutput(wl_display* display, wl_output* output, std::int32_t transform,
                          int timeout_ms) {
  if (display == nullptr || output == nullptr) return {};
  // Fixed once, so that timeout_ms bounds the three waits together and not each of them.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  Capture c(display);
  const bool listed = c.queue.ListGlobals(
      [&](wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
        if (std::strcmp(interface, wl_shm_interface.name) == 0 && c.shm == nullptr) {
          c.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 &&
                   c.manager == nullptr) {
          c.manager = static_cast<zwlr_screencopy_manager_v1*>(
              wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface,
                               std::min<std::uint32_t>(version, 3)));
        }
      },
      deadline);
  if (!listed || c.shm == nullptr || c.manager == nullptr) return {};

  c.frame = zwlr_screencopy_manager_v1_capture_output(c.manager, 0, output);
  zwlr_screencopy_frame_v1_add_listener(c.frame, &kFrameListener, &c);
  // Managers below version 3 never send the event that sets buffers_done, so waiting for it there
  // would use up the deadline; the first buffer event has to do.
  const bool lists_buffers = zwlr_screencopy_manager_v1_get_version(c.manager) >= 3;
  if (!c.queue.DispatchUntil(
          deadline, [&] { return c.failed || (lists_buffers ? c.buffers_done : c.have_buffer); })) {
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
  // The protocol demands a buffer with exactly the size, stride and format the frame announced, so
  // these are passed on unchanged.
  c.buffer = std::make_unique<ShmBuffer>(c.shm, static_cast<std::int32_t>(c.width),
                                         static_cast<std::int32_t>(c.height),
                                         static_cast<std::int32_t>(c.stride), c.format);
  if (!c.buffer->ok()) return {};
  zwlr_screencopy_frame_v1_copy(c.frame, c.buffer->buffer());
  // Only after the ready event are the pixels complete, and y_invert is settled by then too, since
  // the flags come before it.
  if (!c.queue.DispatchUntil(deadline, [&] { return c.ready || c.failed; }) || !c.ready) return {};
  // The pixels are copied into the bitmap, which therefore outlives the buffer that goes with c on
  // return.
  return UprightPicture(c.buffer->pixels(), static_cast<int>(c.width), static_cast<int>(c.height),
                        static_cast<int>(c.stride), transform, c.y_invert);
}

#else

gfx::Bitmap CaptureOutput(wl_display*, wl_output*, std::int32_t, int) {
  return {};
}

#endif

// Blocks the calling thread while it waits, with the default timeout from the declaration of
// CaptureOutput().
gfx::Bitmap OutputCapture::CaptureScreen() {
  return CaptureOutput(display_, output_, transform_);
}

}  // namespace vorn::wayland
