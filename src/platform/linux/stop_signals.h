#pragma once

#include <signal.h>

namespace vorn::linux_host {

// The signals that end a saver: SIGTERM (idle daemons, kill), SIGINT (Ctrl+C), SIGHUP.
inline sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

// Holds the stop signals back from this thread (and the threads it starts), as pending
// signals: they outlive an exec, so a program handing over to another blocks them first and
// the other lets them in once its own handling is in place. A stop that comes in between is
// then handled, not a death by the signal.
inline void HoldStopSignals() {
  const sigset_t set = StopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}
inline void LetStopSignalsIn() {
  const sigset_t set = StopSignals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace vorn::linux_host
