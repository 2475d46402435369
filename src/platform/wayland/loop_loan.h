#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/linux/frame_hand_off.h"

namespace vorn::wayland {

// GLib's default main loop, run by the main thread and lent to the drawing thread while that
// draws the frames itself. GDK reads the compositor's connection in this loop, and the
// compositor answers every frame (buffers let go, the next frame asked for): run by the main
// thread, that answer woke it once a frame. Lent, the loop's due work (that answer, the user's
// input, timers, signals) runs on the drawing thread just before its next frame, and the main
// thread sleeps until the loop comes back. Input then waits at most one frame's pause.
//
// Whoever runs the loop is GTK's thread meanwhile: GTK is never used by two threads at once,
// as the main thread waits while the loop is lent and the drawing thread touches GTK only
// inside Iterate. g_main_context_is_owner tells code run from the loop which thread that is.
class LoopLoan final : public linux_host::BorrowableLoop {
 public:
  // Main thread: runs the loop until Quit; while it is lent, waits for it to come back.
  void Run();
  // Any thread: Run returns once the loop is back with the main thread. Borrow fails from now on.
  void Quit();

  // BorrowableLoop, for the drawing thread.
  bool Borrow() override;
  void Iterate() override;
  void GiveBack() override;
  void StopLending() override;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool wanted_ = false;  // the drawing thread waits for the loop
  bool lent_ = false;
  bool quit_ = false;
  bool refused_ = false;  // StopLending
  bool ended_ = false;  // Run has returned
};

}  // namespace vorn::wayland
