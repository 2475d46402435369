#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "saver/pacing.h"

namespace vorn::linux_host {

// A main loop that the drawing thread may borrow while it draws the frames itself: it then
// runs, at each frame, what has come due in the loop meanwhile (the display server's events,
// the user's input, timers), and the main thread sleeps instead of waking for each of them.
class BorrowableLoop {
 public:
  // Drawing thread: takes the loop from the main thread, waiting for it to finish what it is
  // running; true at once while held; false once the loop has ended or is ending.
  virtual bool Borrow() = 0;
  // Drawing thread, while it holds the loop: runs what is due, without waiting for more. When
  // that ends the loop, the loop goes back to the main thread.
  virtual void Iterate() = 0;
  // Drawing thread: the loop goes back to the main thread (nothing when not held).
  virtual void GiveBack() = 0;
  // Any thread, as the drawing thread is told to stop: Borrow fails from now on, also one
  // that waits, so that a main thread waiting for the drawing thread to end is not waited for.
  virtual void StopLending() = 0;

 protected:
  ~BorrowableLoop() = default;
};

// The drawing thread's hand-off to the main thread, which owns the connection to the display
// server and all scene state. The drawing thread parks its frame here, wakes the main loop by
// writing a byte into a pipe that the loop polls together with that connection, and waits on
// a condition variable until the main thread has run the frame (Serve). Once the main thread stops
// serving (StopServing), a waiting or later Synchronize returns false at once, so the
// drawing thread can never be left blocked in a hand-off nobody will answer.
//
// With a pause after frames (PauseAfterFrames), the drawing thread is not woken when its frame
// has run but only once the pause after it is over: the main thread sets a timer for the end
// of the pause as it finishes the frame, and the drawing thread's pause (InterruptibleSleeper,
// told of this hand-off) then finds it over. One wake-up per frame instead of two.
//
// A host whose frames can also be drawn off the main thread for a while (RunFramesHereWhen)
// has them run on the drawing thread itself then, under a lock the main thread takes
// wherever it touches what a frame touches: the main loop is not woken for them at all. With
// a loop to borrow, the drawing thread also runs the main loop's due work before each such
// frame, and the main thread sleeps throughout.
class PipeHandOff final : public saver::FrameHandOff {
 public:
  using Clock = std::chrono::steady_clock;

  PipeHandOff();
  ~PipeHandOff() override;
  PipeHandOff(const PipeHandOff&) = delete;
  PipeHandOff& operator=(const PipeHandOff&) = delete;

  // Drawing thread.
  bool Synchronize(const std::function<void()>& frame) override;

  // Main thread: the descriptor to poll for readability; a byte there means a frame waits.
  int wake_fd() const { return pipe_[0]; }
  // Main thread, when wake_fd() is readable: empties the pipe and runs the waiting frame, if
  // any. Returns whether a frame ran.
  bool Serve();
  // Main thread, when wake_fd() is readable but the frame is to wait: empties the pipe only.
  // The frame stays parked, and the drawing thread with it (it wakes no more), until Serve.
  void Drain();
  // Main thread, when its loop ends: no frame runs from now on, and the loop is no longer lent.
  void StopServing();

  // Before the drawing thread starts: Synchronize returns `milliseconds` after the frame has
  // run rather than at once (0: at once). Without a timer from the system, at once.
  void PauseAfterFrames(std::int32_t milliseconds);
  // When the last frame finished running; none before the first.
  std::optional<Clock::time_point> LastFrameDone();

  // Before the drawing thread starts: from now on a frame runs on the drawing thread, with
  // `lock` held, whenever `here()` (asked with `lock` held) says it may; Synchronize then
  // returns as soon as it has run, and the pause after it is the sleeper's. Any other frame
  // goes to the main thread as before. The main thread must not hold `lock` while it serves.
  // With `loop`, which must outlive the drawing thread, the drawing thread borrows it for as
  // long as its frames run here (Iterate before each, without `lock`) and gives it back
  // before a frame goes to the main thread and when the thread ends.
  void RunFramesHereWhen(std::mutex& lock, std::function<bool()> here,
                         BorrowableLoop* loop = nullptr);
  // Drawing thread, as it ends: nothing of it holds the main loop any more.
  void DrawingThreadEnds();

 private:
  // The frame on the drawing thread, when `here_` allows; false when it went no further.
  bool RunHere(const std::function<void()>& frame, bool& ran);

  std::mutex mutex_;
  std::condition_variable done_;
  const std::function<void()>* pending_ = nullptr;
  std::uint64_t finished_ = 0;  // frames run so far
  bool serving_ = true;
  int pipe_[2] = {-1, -1};
  std::int32_t pause_ms_ = 0;
  int timer_ = -1;  // a timerfd that fires when the pause after the last frame is over
  std::optional<Clock::time_point> last_done_;
  std::mutex* here_lock_ = nullptr;
  std::function<bool()> here_;
  BorrowableLoop* loop_ = nullptr;
};

// The drawing thread's pause between frames: a sleep that Interrupt() cuts short, so that the
// thread ends at once when the run ends instead of finishing its Delay.
class InterruptibleSleeper final : public saver::Sleeper {
 public:
  // Without a hand-off, a sleep lasts `milliseconds` from its call; with one, it ends
  // `milliseconds` after that hand-off's last frame finished, which is at once when the
  // hand-off has already waited that long.
  explicit InterruptibleSleeper(PipeHandOff* after = nullptr) : after_(after) {}
  void Sleep(std::int32_t milliseconds) override;
  // Any thread. Every sleep from now on returns at once.
  void Interrupt();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool interrupted_ = false;
  PipeHandOff* after_;
};

// A plain sleep, for the preview frame's extra pause on the main thread.
class PlainSleeper final : public saver::Sleeper {
 public:
  void Sleep(std::int32_t milliseconds) override;
};

}  // namespace vorn::linux_host
