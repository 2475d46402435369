/*
 * Turns Mutter's idle watch on the session bus into the two IdleCalls callbacks. Start() builds
 * the object step by step, and each step records its id in a field that is 0 until then, so the
 * destructor can undo a start that stopped halfway. After that GLib's main context delivers the
 * signals to the static handlers, which find the object through their user data: a firing of its
 * own watch leads to idle(), the loss of Mutter's name or of the bus to gone(). Inhibited() is
 * separate, a blocking question to gnome-session.
 */
#include "platform/session/gnome_idle.h"

#include "platform/session/session_bus.h"

namespace vorn::session {
namespace {

constexpr char kMonitorName[] = "org.gnome.Mutter.IdleMonitor";
constexpr char kMonitorPath[] = "/org/gnome/Mutter/IdleMonitor/Core";
// gnome-session's inhibitor flag for "idle".
constexpr guint32 kInhibitIdle = 8;
// Bounds the blocking calls below: the main loop stands still while one waits, so a service that
// does not answer holds it up for two seconds at most.
constexpr int kCallTimeoutMs = 2000;

}  // namespace

std::unique_ptr<GnomeIdle> GnomeIdle::Start(std::uint32_t delay_ms, IdleCalls calls) {
  GDBusConnection* bus = OpenSessionBus();
  if (bus == nullptr) return nullptr;
  // From here the object owns the bus reference, so each early return below gives it back through
  // the destructor.
  std::unique_ptr<GnomeIdle> self(new GnomeIdle(bus, std::move(calls)));
  // The bus going away is the session's end; it must not end the process behind our back.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  self->closed_ = g_signal_connect(bus, "closed", G_CALLBACK(&GnomeIdle::OnClosed), self.get());
  // Subscribed before the watch is added, so that no firing is missed.
  self->subscription_ = g_dbus_connection_signal_subscribe(
      bus, kMonitorName, kMonitorName, "WatchFired", kMonitorPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, &GnomeIdle::OnWatchFired, self.get(), nullptr);
  GVariant* reply = g_dbus_connection_call_sync(
      bus, kMonitorName, kMonitorPath, kMonitorName, "AddIdleWatch",
      g_variant_new("(t)", static_cast<guint64>(delay_ms)), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, nullptr);
  if (reply == nullptr) return nullptr;  // no Mutter on this bus
  g_variant_get(reply, "(u)", &self->watch_id_);
  g_variant_unref(reply);
  // When the shell goes (it ended, or crashed), so does the session the watch belonged to.
  self->name_watch_ =
      g_bus_watch_name_on_connection(bus, kMonitorName, G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr,
                                     &GnomeIdle::OnVanished, self.get(), nullptr);
  return self;
}

GnomeIdle::~GnomeIdle() {
  if (name_watch_ != 0) g_bus_unwatch_name(name_watch_);
  if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
  if (watch_id_ != 0 && !g_dbus_connection_is_closed(bus_)) {
    g_dbus_connection_call(bus_, kMonitorName, kMonitorPath, kMonitorName, "RemoveWatch",
                           g_variant_new("(u)", watch_id_), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                           nullptr, nullptr, nullptr);
    // The call above is only queued for GDBus's worker thread; the flush gets it written out even
    // if the process exits soon after.
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
  }
  // The connection is shared within the process and may outlive this object, so no handler holding
  // its pointer may stay behind.
  if (closed_ != 0) g_signal_handler_disconnect(bus_, closed_);
  g_object_unref(bus_);
}

bool GnomeIdle::Inhibited() {
  GVariant* reply = g_dbus_connection_call_sync(
      bus_, "org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
      "IsInhibited", g_variant_new("(u)", kInhibitIdle), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, nullptr);
  if (reply == nullptr) return false;
  // GVariant writes a gboolean, which is an int: the address of a bool would be too small for it.
  gboolean inhibited = FALSE;
  g_variant_get(reply, "(b)", &inhibited);
  g_variant_unref(reply);
  return inhibited;
}

void GnomeIdle::OnWatchFired(GDBusConnection*, const char*, const char*, const char*, const char*,
                             GVariant* parameters, gpointer data) {
  auto* self = static_cast<GnomeIdle*>(data);
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(u)"))) return;
  guint32 id = 0;
  g_variant_get(parameters, "(u)", &id);
  // Firings of other watches are dropped. One that arrives while Start() still blocks in
  // AddIdleWatch is delivered later by the main loop, when watch_id_ is already set.
  if (id == self->watch_id_) self->calls_.idle();
}

void GnomeIdle::OnVanished(GDBusConnection*, const char*, gpointer data) {
  static_cast<GnomeIdle*>(data)->calls_.gone();
}

void GnomeIdle::OnClosed(GDBusConnection*, gboolean, GError*, gpointer data) {
  static_cast<GnomeIdle*>(data)->calls_.gone();
}

}  // namespace vorn::session
