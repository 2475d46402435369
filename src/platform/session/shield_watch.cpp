#include "platform/session/shield_watch.h"

#include "platform/session/session_bus.h"

namespace vorn::session {

ShieldWatch::ShieldWatch(std::function<void()> on_shield) : on_shield_(std::move(on_shield)) {
  bus_ = OpenSessionBus();
  if (bus_ == nullptr) return;
  // Whoever sends it and on whichever path: KDE answers on /ScreenSaver as well as on
  // /org/freedesktop/ScreenSaver, and the name's owner may change while the saver runs.
  const char* interfaces[] = {"org.gnome.ScreenSaver", "org.freedesktop.ScreenSaver"};
  for (int i = 0; i < 2; ++i) {
    subscriptions_[i] = g_dbus_connection_signal_subscribe(
        bus_, nullptr, interfaces[i], "ActiveChanged", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        &ShieldWatch::OnActiveChanged, this, nullptr);
  }
}

ShieldWatch::~ShieldWatch() {
  if (bus_ == nullptr) return;
  for (guint id : subscriptions_) {
    if (id != 0) g_dbus_connection_signal_unsubscribe(bus_, id);
  }
  g_object_unref(bus_);
}

void ShieldWatch::OnActiveChanged(GDBusConnection*, const char*, const char*, const char*,
                                  const char*, GVariant* parameters, gpointer self) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean active = FALSE;
  g_variant_get(parameters, "(b)", &active);
  if (active) static_cast<ShieldWatch*>(self)->on_shield_();
}

}  // namespace vorn::session
