#pragma once

#include <functional>

namespace vorn::session {

// What tells the watcher that the session has been idle for its delay. Idle detection stays
// the desktop's: each source asks the compositor or the shell to say so, and polls nothing.
struct IdleCalls {
  std::function<void()> idle;  // the delay has passed without input (again after activity)
  std::function<void()> gone;  // the session ended: the bus or the compositor went away
};

class IdleSource {
 public:
  virtual ~IdleSource() = default;
  // Said once when the watcher starts: which desktop service watches.
  virtual const char* name() const = 0;
  // Whether an application holds the session awake now (a video player, a presentation).
  virtual bool Inhibited() = 0;
};

}  // namespace vorn::session
