/*
 * Looks for signs of a session bus in the environment, and only then lets GIO connect; null stands
 * for a missing bus and for a failed connection alike.
 */
#include "platform/session/session_bus.h"

#include <string>

namespace vorn::session {

GDBusConnection* OpenSessionBus() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || *address == '\0') {
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return nullptr;
    const std::string socket = std::string(runtime) + "/bus";
    if (!g_file_test(socket.c_str(), G_FILE_TEST_EXISTS)) return nullptr;
  }
  return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
}

}  // namespace vorn::session
