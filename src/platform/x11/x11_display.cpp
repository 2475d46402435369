#include "platform/x11/x11_display.h"

#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace vorn::x11 {
namespace {

// Error handling is process-wide in Xlib, so its state is too. Only the main thread makes X
// requests, but the handler state is atomic anyway: it costs nothing.
std::atomic<bool> g_trapping{false};
std::atomic<int> g_trapped_error{Success};
std::atomic<unsigned long> g_watched{None};
std::atomic<bool> g_watched_gone{false};

int OnXError(Display*, XErrorEvent* error) {
  const unsigned long watched = g_watched.load();
  if (watched != None && error->resourceid == watched &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    g_watched_gone.store(true);
  }
  if (g_trapping.load()) {
    int expected = Success;
    g_trapped_error.compare_exchange_strong(expected, error->error_code);
  }
  // Any other error (a refused shared-memory attach, a request on a window that went away)
  // is not fatal here: the code that can meet it checks with an ErrorTrap.
  return 0;
}

int OnXIOError(Display*) {
  // The server went away: there is nothing left to draw on, and the run ends as every run
  // does, with 0. _exit, because Xlib must not be re-entered and other threads may be
  // blocked on the connection's state.
  _exit(0);
}

}  // namespace

bool XConnection::IsXWayland() const {
  int opcode = 0;
  int event = 0;
  int error = 0;
  // Newer XWayland servers name themselves with an extension; every one names its RandR
  // outputs after itself (XWAYLAND0, XWAYLAND1, ...).
  if (XQueryExtension(display_, "XWAYLAND", &opcode, &event, &error)) return true;
  if (!XRRQueryExtension(display_, &event, &error)) return false;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root());
  if (resources == nullptr) return false;
  bool xwayland = false;
  for (int i = 0; i < resources->noutput && !xwayland; ++i) {
    XRROutputInfo* output = XRRGetOutputInfo(display_, resources, resources->outputs[i]);
    if (output == nullptr) continue;
    xwayland = std::strncmp(output->name, "XWAYLAND", 8) == 0;
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(resources);
  return xwayland;
}

std::unique_ptr<XConnection> XConnection::Open(const char* name) {
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIOError);
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return nullptr;
  return std::unique_ptr<XConnection>(new XConnection(display));
}

XConnection::~XConnection() {
  XCloseDisplay(display_);
}

void XConnection::Watch(Window window) {
  g_watched.store(window);
  g_watched_gone.store(false);
}

bool XConnection::WatchedWindowGone() const {
  return g_watched_gone.load();
}

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
  XSync(display_, False);  // errors of earlier requests are not ours
  g_trapped_error.store(Success);
  g_trapping.store(true);
}

ErrorTrap::~ErrorTrap() {
  XSync(display_, False);
  g_trapping.store(false);
}

int ErrorTrap::Check() {
  XSync(display_, False);
  return g_trapped_error.load();
}

}  // namespace vorn::x11
