#include "platform/x11/screensaver_daemon.h"

#include <X11/Xatom.h>

namespace vorn::x11 {

bool XscreensaverRuns(XConnection& x) {
  Display* display = x.display();
  const Atom version = XInternAtom(display, "_SCREENSAVER_VERSION", True);
  if (version == None) return false;  // never made on this server: no daemon ever ran
  Window root_back = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // The windows may go while they are looked at; such an error only means "not this one".
  ErrorTrap trap(display);
  if (XQueryTree(display, x.root(), &root_back, &parent, &children, &count) == 0) return false;
  bool found = false;
  for (unsigned int i = 0; i < count && !found; ++i) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], version, 0, 0, False, XA_STRING, &type, &format,
                           &items, &after, &data) == Success &&
        type == XA_STRING) {
      found = true;
    }
    if (data != nullptr) XFree(data);
  }
  if (children != nullptr) XFree(children);
  trap.Check();
  return found;
}

}  // namespace vorn::x11
