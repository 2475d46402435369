#pragma once

#include <X11/Xlib.h>

#include <functional>

#include "platform/linux/frame_hand_off.h"
#include "platform/x11/x11_display.h"

namespace vorn::x11 {

// What the main loop does besides serving frames.
struct LoopHandlers {
  std::function<void(XEvent&)> on_event;
  std::function<void()> after_frame;
  std::function<void()> on_stop_signal;
  std::function<void()> on_tick;
  int tick_ms = 0;  // 0: no timer
  std::function<bool()> done;
  // Whether anybody sees the frames (none: always). While not, a frame the drawing thread
  // hands over waits, parked with the thread, and the timer stops; the loop looks again after
  // each event and every recheck_ms() (-1: only after events), and once seen the frame runs
  // and the timer fires at once.
  std::function<bool()> seen;
  std::function<int()> recheck_ms;
};

// The main thread's loop: X events, frames handed over by the drawing thread, stop signals
// and a fixed timer, all waited for in one poll; frames nobody sees wait.
void RunLoop(XConnection& x, linux_host::PipeHandOff& hand_off, const LoopHandlers& h);

// Makes SIGTERM, SIGINT and SIGHUP end the runs through their loops. Call once, before
// any thread starts.
void InstallStopSignals();
// Whether a stop signal has come since InstallStopSignals (it stays noted for the loop).
bool StopSignalled();

}  // namespace vorn::x11
