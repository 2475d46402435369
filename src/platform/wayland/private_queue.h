#pragma once

#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace vorn::wayland {

// An event queue of our own on a connection that GDK reads too: what is made through it (a
// registry, the globals bound from it, the objects those make) delivers its events here
// alone, so GDK's handlers never see them and ours run only when we dispatch. The objects
// may be moved to the default queue afterwards (ToDefaultQueue), where GDK's event source
// dispatches them in the main loop. Every proxy left on the queue must be destroyed before
// the queue goes. Main thread.
class PrivateQueue {
 public:
  using Clock = std::chrono::steady_clock;
  // One global the compositor offers; bind it with wl_registry_bind(registry, name, ...).
  using GlobalSeen = std::function<void(wl_registry* registry, std::uint32_t name,
                                        const char* interface, std::uint32_t version)>;

  explicit PrivateQueue(wl_display* display);
  ~PrivateQueue();
  PrivateQueue(const PrivateQueue&) = delete;
  PrivateQueue& operator=(const PrivateQueue&) = delete;

  bool ok() const { return queue_ != nullptr && wrapper_ != nullptr; }
  wl_display* display() const { return display_; }

  // Tells `seen` of every global offered now, then lets go of the registry. False when the
  // connection fails or the deadline passes first.
  bool ListGlobals(const GlobalSeen& seen, Clock::time_point deadline);
  // Dispatches this queue until every request sent so far has been answered. False as above.
  bool Roundtrip(Clock::time_point deadline);
  // Dispatches this queue until `done()` holds. False as above.
  bool DispatchUntil(Clock::time_point deadline, const std::function<bool()>& done);

  // Moves `proxy` (made through this queue) to the connection's default queue.
  static void ToDefaultQueue(void* proxy);

 private:
  wl_display* display_;
  wl_event_queue* queue_ = nullptr;
  wl_display* wrapper_ = nullptr;  // the display, with its new objects on queue_
};

}  // namespace vorn::wayland
