#pragma once

#include "platform/x11/x11_display.h"

namespace vorn::x11 {

// Whether xscreensaver runs on this display: its daemon marks one of the root window's
// children with the property _SCREENSAVER_VERSION, which is how its own tools find it. Where
// it runs it starts savers on idle itself, and `vorn --on-idle` leaves idle to it.
bool XscreensaverRuns(XConnection& x);

}  // namespace vorn::x11
