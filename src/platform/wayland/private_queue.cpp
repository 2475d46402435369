/*
 * Runs a private event queue over a connection that others read too, with a deadline on its waits.
 * ListGlobals rests on Roundtrip, and that on DispatchUntil, the loop that reads the socket.
 * Requests go through the wrapper, so what they create lands on queue_. Either of the two may be
 * null after construction, which ok() reports and the three waiting methods check first.
 */
#include "platform/wayland/private_queue.h"

#include <poll.h>

#include <cerrno>

namespace vorn::wayland {

PrivateQueue::PrivateQueue(wl_display* display) : display_(display) {
  if (display == nullptr) return;
  queue_ = wl_display_create_queue(display);
  wrapper_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (queue_ != nullptr && wrapper_ != nullptr)
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
}

PrivateQueue::~PrivateQueue() {
  if (wrapper_ != nullptr) wl_proxy_wrapper_destroy(wrapper_);
  if (queue_ != nullptr) wl_event_queue_destroy(queue_);
}

void PrivateQueue::ToDefaultQueue(void* proxy) {
  if (proxy != nullptr) wl_proxy_set_queue(static_cast<wl_proxy*>(proxy), nullptr);
}

bool PrivateQueue::ListGlobals(const GlobalSeen& seen, Clock::time_point deadline) {
  if (!ok()) return false;
  wl_registry* registry = wl_display_get_registry(wrapper_);
  if (registry == nullptr) return false;
  static constexpr wl_registry_listener kListener{[](void* data, wl_registry* r, std::uint32_t name,
                                                     const char* interface, std::uint32_t version) {
                                                    (*static_cast<const GlobalSeen*>(data))(
                                                        r, name, interface, version);
                                                  },
                                                  [](void*, wl_registry*, std::uint32_t) {}};
  // `seen` runs inside the Roundtrip below, so the reference outlives its use. What it binds there
  // sends its first events after that sync, and needs another round trip.
  wl_registry_add_listener(registry, &kListener, const_cast<GlobalSeen*>(&seen));
  // The globals come before the answer to a round trip asked after them.
  const bool listed = Roundtrip(deadline);
  wl_registry_destroy(registry);
  return listed;
}

bool PrivateQueue::Roundtrip(Clock::time_point deadline) {
  if (!ok()) return false;
  bool answered = false;
  wl_callback* sync = wl_display_sync(wrapper_);
  if (sync == nullptr) return false;
  static constexpr wl_callback_listener kListener{
      [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
  wl_callback_add_listener(sync, &kListener, &answered);
  const bool done = DispatchUntil(deadline, [&] { return answered; });
  // Destroyed even when unanswered, or a late answer would write to `answered` after it is gone.
  wl_callback_destroy(sync);
  return done;
}

bool PrivateQueue::DispatchUntil(Clock::time_point deadline, const std::function<bool()>& done) {
  if (!ok()) return false;
  while (true) {
    if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return false;
    if (done()) return true;
    if (wl_display_prepare_read_queue(display_, queue_) != 0) continue;  // more queued
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
      // A prepared read must end in a read or a cancel, or other threads reading the connection
      // would wait for it.
      wl_display_cancel_read(display_);
      return false;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
    // With 0.6 ms left the cast above gives 0, which counts as expired; a negative timeout would
    // make poll wait without end.
    const int polled = left > 0 ? poll(&fd, 1, static_cast<int>(left)) : 0;
    if (polled <= 0) {
      wl_display_cancel_read(display_);
      if (polled < 0 && errno == EINTR) continue;
      return false;
    }
    // Reads for all queues: events meant for GDK's are queued there, not dispatched.
    if (wl_display_read_events(display_) < 0) return false;
  }
}

}  // namespace vorn::wayland
