/*
 * Receives idle events from a Wayland compositor over a connection of its own and passes them on
 * as IdleCalls. Start() connects, waits for the list of globals, asks for one notification and
 * hands the socket to GLib; from then on OnReadable() dispatches the events to the static
 * listeners, which get the WaylandIdle as their data. A null or zero field means not acquired, so
 * the destructor also cleans up after a start that stopped halfway.
 */
#include "platform/session/wayland_idle.h"

#include <glib-unix.h>
#include <wayland-client.h>

#include <cstring>

#include "ext-idle-notify-v1-client-protocol.h"

namespace vorn::session {

struct WaylandIdleListeners {
  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t) {
    auto* self = static_cast<WaylandIdle*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
      self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
      self->notifier_ = static_cast<ext_idle_notifier_v1*>(
          wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    }
  }
  // libwayland aborts on an event whose listener entry is null, so events of no interest need an
  // empty function too.
  static void GlobalRemove(void*, wl_registry*, uint32_t) {}
  static void Idled(void* data, ext_idle_notification_v1*) {
    static_cast<WaylandIdle*>(data)->calls_.idle();
  }
  static void Resumed(void*, ext_idle_notification_v1*) {}

  // libwayland keeps the pointer to a listener, not a copy, so both tables are static and outlive
  // the proxies.
  static constexpr wl_registry_listener kRegistry = {&Global, &GlobalRemove};
  static constexpr ext_idle_notification_v1_listener kNotification = {&Idled, &Resumed};
};

std::unique_ptr<WaylandIdle> WaylandIdle::Start(std::uint32_t delay_ms, IdleCalls calls) {
  std::unique_ptr<WaylandIdle> self(new WaylandIdle(std::move(calls)));
  const char* name = g_getenv("WAYLAND_DISPLAY");
  // wl_display_connect() falls back to a default socket name when the variable is unset; this
  // check rules that out.
  if (name == nullptr || *name == '\0') return nullptr;
  self->display_ = wl_display_connect(nullptr);
  if (self->display_ == nullptr) return nullptr;
  self->registry_ = wl_display_get_registry(self->display_);
  wl_registry_add_listener(self->registry_, &WaylandIdleListeners::kRegistry, self.get());
  // Returns once the compositor has answered everything sent so far, so Global() has by then seen
  // the globals it listed.
  if (wl_display_roundtrip(self->display_) < 0) return nullptr;
  if (self->seat_ == nullptr || self->notifier_ == nullptr) return nullptr;
  self->notification_ =
      ext_idle_notifier_v1_get_idle_notification(self->notifier_, delay_ms, self->seat_);
  ext_idle_notification_v1_add_listener(self->notification_, &WaylandIdleListeners::kNotification,
                                        self.get());
  // Requests wait in a client-side buffer, and the source below wakes only for input: unflushed,
  // the notification request might never leave.
  if (wl_display_flush(self->display_) < 0) return nullptr;
  self->source_ = g_unix_fd_add(wl_display_get_fd(self->display_),
                                static_cast<GIOCondition>(G_IO_IN | G_IO_ERR | G_IO_HUP),
                                &WaylandIdle::OnReadable, self.get());
  return self;
}

WaylandIdle::~WaylandIdle() {
  // The source goes before the disconnect closes its descriptor, and the display goes last because
  // the proxies belong to it.
  if (source_ != 0) g_source_remove(source_);
  if (notification_ != nullptr) ext_idle_notification_v1_destroy(notification_);
  if (notifier_ != nullptr) ext_idle_notifier_v1_destroy(notifier_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) wl_display_disconnect(display_);
}

gboolean WaylandIdle::OnReadable(gint, GIOCondition, gpointer data) {
  auto* self = static_cast<WaylandIdle*>(data);
  // Nothing is sent after the start but the events' answers, so one dispatch and one flush
  // per wake keep the connection going; a failure is the compositor's end.
  if (wl_display_dispatch(self->display_) < 0 || wl_display_flush(self->display_) < 0) {
    // G_SOURCE_REMOVE makes GLib drop the source, so the id is cleared to keep the destructor from
    // removing it again.
    self->source_ = 0;
    self->calls_.gone();
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace vorn::session
