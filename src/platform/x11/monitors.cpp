/*
 * Asks the X server which rectangles of the root window are monitors, and which of them is
 * primary. The sources are tried in turn, and an empty list is how one says that it cannot answer.
 * Nothing is kept between calls, so each call sees the server's current arrangement.
 */
#include "platform/x11/monitors.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace vorn::x11 {
namespace {

std::vector<saver::Monitor> RandrMonitors(Display* display, Window root) {
  std::vector<saver::Monitor> monitors;
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  // The monitor list came with RandR 1.5: a server answering 1.4 is turned away, 1.5 or 2.0
  // passes.
  if (!XRRQueryExtension(display, &event_base, &error_base) ||
      !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5)) {
    return monitors;
  }
  int count = 0;
  XRRMonitorInfo* list = XRRGetMonitors(display, root, True, &count);
  if (list == nullptr) return monitors;
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = list[i];
    // Position and size become edges: a monitor 1920 wide at x = 1920 has left 1920 and right
    // 3840.
    monitors.push_back({{m.x, m.y, m.x + m.width, m.y + m.height}, m.primary != 0});
  }
  XRRFreeMonitors(list);
  return monitors;
}

std::vector<saver::Monitor> XineramaMonitors(Display* display) {
  std::vector<saver::Monitor> monitors;
  int event_base = 0;
  int error_base = 0;
  if (!XineramaQueryExtension(display, &event_base, &error_base) || !XineramaIsActive(display)) {
    return monitors;
  }
  int count = 0;
  XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
  if (heads == nullptr) return monitors;
  for (int i = 0; i < count; ++i) {
    const XineramaScreenInfo& h = heads[i];
    // Xinerama has no primary flag; its first head is the one desktops treat as primary.
    monitors.push_back({{h.x_org, h.y_org, h.x_org + h.width, h.y_org + h.height}, i == 0});
  }
  XFree(heads);
  return monitors;
}

}  // namespace

std::vector<saver::Monitor> ListMonitors(Display* display) {
  const int screen = DefaultScreen(display);
  std::vector<saver::Monitor> monitors = RandrMonitors(display, RootWindow(display, screen));
  // A list in which no primary is found is replaced whole, never merged with the next source's.
  if (!saver::PrimaryMonitor(monitors)) monitors = XineramaMonitors(display);
  if (!saver::PrimaryMonitor(monitors)) {
    monitors = {{{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)}, true}};
  }
  return monitors;
}

gfx::Rect PrimaryOnRoot(XConnection& x) {
  return saver::PrimaryInWindow(ListMonitors(x.display()),
                                {0, 0, x.ScreenWidth(), x.ScreenHeight()});
}

}  // namespace vorn::x11
