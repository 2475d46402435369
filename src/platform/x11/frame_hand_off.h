#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "saver/pacing.h"

namespace vorn::x11 {

// The drawing thread's hand-off to the main thread, which owns the X connection and all scene
// state. The drawing thread parks its frame here, wakes the main loop by writing a byte into
// a pipe that the loop polls together with the X connection, and waits on a condition
// variable until the main thread has run the frame (Serve). Once the main thread stops
// serving (StopServing), a waiting or later Synchronize returns false at once, so the
// drawing thread can never be left blocked in a hand-off nobody will answer.
class PipeHandOff final : public saver::FrameHandOff {
 public:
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
  // Main thread, when its loop ends: no frame runs from now on.
  void StopServing();

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  const std::function<void()>* pending_ = nullptr;
  std::uint64_t finished_ = 0;  // frames run so far
  bool serving_ = true;
  int pipe_[2] = {-1, -1};
};

// The drawing thread's pause between frames: a sleep that Interrupt() cuts short, so that the
// thread ends at once when the run ends instead of finishing its Delay.
class InterruptibleSleeper final : public saver::Sleeper {
 public:
  void Sleep(std::int32_t milliseconds) override;
  // Any thread. Every sleep from now on returns at once.
  void Interrupt();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool interrupted_ = false;
};

// A plain sleep, for the preview frame's extra pause on the main thread.
class PlainSleeper final : public saver::Sleeper {
 public:
  void Sleep(std::int32_t milliseconds) override;
};

}  // namespace vorn::x11
