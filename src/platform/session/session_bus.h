#pragma once

#include <gio/gio.h>

namespace vorn::session {

// The session's D-Bus, or null when the session has none: only $DBUS_SESSION_BUS_ADDRESS or
// the bus socket in $XDG_RUNTIME_DIR count, so that no "autolaunched" bus daemon is started
// for a session that never had one. The caller owns the reference.
GDBusConnection* OpenSessionBus();

}  // namespace vorn::session
