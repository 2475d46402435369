#pragma once

#include <glib.h>

#include <cstdint>
#include <memory>

#include "platform/session/idle_source.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;

namespace vorn::session {

// Wayland compositors with the idle-notify protocol (ext_idle_notifier_v1: KDE Plasma's KWin,
// Sway 1.8 and later, Hyprland, labwc, niri): one notification on the first seat, "idled"
// after the delay without input and again after each "resumed". The compositor leaves it
// idle-less while an application holds an idle inhibitor, so Inhibited() never needs to ask.
// The connection is read from GLib's default main context.
class WaylandIdle final : public IdleSource {
 public:
  // Null when there is no compositor ($WAYLAND_DISPLAY), or it lacks the protocol or a seat.
  static std::unique_ptr<WaylandIdle> Start(std::uint32_t delay_ms, IdleCalls calls);
  ~WaylandIdle() override;

  const char* name() const override { return "the compositor's idle notifier"; }
  bool Inhibited() override { return false; }

 private:
  explicit WaylandIdle(IdleCalls calls) : calls_(std::move(calls)) {}
  static gboolean OnReadable(gint fd, GIOCondition condition, gpointer self);

  IdleCalls calls_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  ext_idle_notifier_v1* notifier_ = nullptr;
  ext_idle_notification_v1* notification_ = nullptr;
  guint source_ = 0;

  friend struct WaylandIdleListeners;
};

}  // namespace vorn::session
