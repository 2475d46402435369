#pragma once

#include <gio/gio.h>

#include <functional>

namespace vorn::session {

// The desktop's own screen shield: GNOME Shell's blanking and lock (org.gnome.ScreenSaver)
// and KDE's (org.freedesktop.ScreenSaver) say on the session bus when they come up, with the
// signal ActiveChanged(true). A saver still drawing then draws under the lock for nobody, and
// a watcher must not start one over it; ShieldWatch calls `on_shield` when that signal comes.
// Without a session bus it watches nothing. Runs on the thread of GLib's default main
// context, which must be running for the call to come.
class ShieldWatch {
 public:
  explicit ShieldWatch(std::function<void()> on_shield);
  ~ShieldWatch();
  ShieldWatch(const ShieldWatch&) = delete;
  ShieldWatch& operator=(const ShieldWatch&) = delete;

  // Whether the session bus could be reached.
  bool watching() const { return bus_ != nullptr; }

 private:
  static void OnActiveChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                              GVariant* parameters, gpointer self);

  std::function<void()> on_shield_;
  GDBusConnection* bus_ = nullptr;
  guint subscriptions_[2] = {0, 0};
};

}  // namespace vorn::session
