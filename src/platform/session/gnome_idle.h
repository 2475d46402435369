#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <memory>

#include "platform/session/idle_source.h"

namespace vorn::session {

// GNOME (Wayland and X11): Mutter's idle monitor on the session bus
// (org.gnome.Mutter.IdleMonitor, its "Core" monitor) with one idle watch, which fires
// whenever the session has been idle for the delay, again after each activity; gnome-session
// knows the idle inhibitors (IsInhibited). Main thread of GLib's default context.
class GnomeIdle final : public IdleSource {
 public:
  // Null when there is no session bus or no Mutter on it, or the watch cannot be added.
  static std::unique_ptr<GnomeIdle> Start(std::uint32_t delay_ms, IdleCalls calls);
  ~GnomeIdle() override;

  const char* name() const override { return "GNOME's idle monitor"; }
  // gnome-session's answer for idle (flag 8); no answer (no gnome-session) counts as none.
  bool Inhibited() override;

 private:
  GnomeIdle(GDBusConnection* bus, IdleCalls calls) : bus_(bus), calls_(std::move(calls)) {}
  static void OnWatchFired(GDBusConnection*, const char*, const char*, const char*, const char*,
                           GVariant* parameters, gpointer self);
  static void OnVanished(GDBusConnection*, const char*, gpointer self);
  static void OnClosed(GDBusConnection*, gboolean, GError*, gpointer self);

  GDBusConnection* bus_;
  IdleCalls calls_;
  guint32 watch_id_ = 0;
  guint subscription_ = 0;
  guint name_watch_ = 0;
  gulong closed_ = 0;
};

}  // namespace vorn::session
