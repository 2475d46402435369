#pragma once

#include <chrono>
#include <functional>

struct _XDisplay;

namespace vorn::x11 {

// What a monitor's power state (DPMS) says of the picture on it.
enum class MonitorPower { kOn, kStandby, kSuspend, kOff, kUnknown };

// Reads the power state; kUnknown where the server cannot tell (no DPMS extension: Xvfb, the
// dummy driver, a remote display).
using PowerReader = std::function<MonitorPower()>;
// The server's DPMS extension, asked on `display` (Xlib's Display).
PowerReader DpmsReader(_XDisplay* display);

// Whether anybody can see the full-screen window: not while the server says another window
// covers it wholly (VisibilityNotify), nor while the monitor is in standby, suspend or off.
// The power state has no event, so it is read at most every kPowerPoll; while the window is
// unseen because of it, the loop looks again that often (RecheckMs).
class SeenWatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kPowerPoll{1000};

  explicit SeenWatch(PowerReader power) : power_(std::move(power)) {}

  // What a VisibilityNotify says: whether another window covers this one wholly.
  void OnVisibility(bool fully_covered) { covered_ = fully_covered; }
  bool Seen(Clock::time_point now);
  // How long the loop may sleep before Seen could change without an event: the power poll
  // while the monitor sleeps; -1 (no limit) otherwise.
  int RecheckMs() const;

 private:
  PowerReader power_;
  bool covered_ = false;
  bool asleep_ = false;  // the monitor, at the last reading
  bool read_once_ = false;
  bool readable_ = true;  // false once the server said it cannot tell
  Clock::time_point last_read_{};
};

}  // namespace vorn::x11
