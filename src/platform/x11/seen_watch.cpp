#include "platform/x11/seen_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace vorn::x11 {

PowerReader DpmsReader(Display* display) {
  int event_base = 0, error_base = 0;
  if (display == nullptr || !DPMSQueryExtension(display, &event_base, &error_base) ||
      !DPMSCapable(display)) {
    return [] { return MonitorPower::kUnknown; };
  }
  return [display] {
    CARD16 level = 0;
    BOOL enabled = False;
    if (!DPMSInfo(display, &level, &enabled) || !enabled) return MonitorPower::kOn;
    switch (level) {
      case DPMSModeStandby:
        return MonitorPower::kStandby;
      case DPMSModeSuspend:
        return MonitorPower::kSuspend;
      case DPMSModeOff:
        return MonitorPower::kOff;
      default:
        return MonitorPower::kOn;
    }
  };
}

bool SeenWatch::Seen(Clock::time_point now) {
  if (power_ && readable_ && (!read_once_ || now - last_read_ >= kPowerPoll)) {
    const MonitorPower power = power_();
    read_once_ = true;
    last_read_ = now;
    // A server that cannot tell will not learn to: it is not asked again.
    readable_ = power != MonitorPower::kUnknown;
    asleep_ = power == MonitorPower::kStandby || power == MonitorPower::kSuspend ||
              power == MonitorPower::kOff;
  }
  return !covered_ && !asleep_;
}

int SeenWatch::RecheckMs() const {
  return asleep_ ? static_cast<int>(kPowerPoll.count()) : -1;
}

}  // namespace vorn::x11
