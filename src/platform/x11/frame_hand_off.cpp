#include "platform/x11/frame_hand_off.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace vorn::x11 {

PipeHandOff::PipeHandOff() {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_[0] = pipe_[1] = -1;
  }
}

PipeHandOff::~PipeHandOff() {
  if (pipe_[0] >= 0) close(pipe_[0]);
  if (pipe_[1] >= 0) close(pipe_[1]);
}

bool PipeHandOff::Synchronize(const std::function<void()>& frame) {
  std::uint64_t target = 0;
  {
    std::lock_guard lock(mutex_);
    if (!serving_ || pipe_[1] < 0) return false;
    pending_ = &frame;
    target = finished_ + 1;
  }
  // Woken outside the lock, so that the main thread, which takes it first thing, does not
  // find it still held. The pipe is non-blocking: when it is full, bytes are already waiting
  // to wake the loop.
  const char byte = 'f';
  [[maybe_unused]] const ssize_t written = write(pipe_[1], &byte, 1);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return finished_ >= target || !serving_; });
  if (finished_ >= target) return true;
  pending_ = nullptr;  // never ran, never will: the caller's frame goes out of scope
  return false;
}

bool PipeHandOff::Serve() {
  // A read that comes back short has emptied the pipe; only a full one needs another.
  char buffer[64];
  while (pipe_[0] >= 0 && read(pipe_[0], buffer, sizeof buffer) == sizeof buffer) {
  }
  const std::function<void()>* frame = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!serving_) return false;
    frame = pending_;
  }
  if (frame == nullptr) return false;
  // The drawing thread waits meanwhile, so `frame` stays alive; the lock is not held so
  // that nothing in the frame can deadlock against it.
  (*frame)();
  {
    std::lock_guard lock(mutex_);
    pending_ = nullptr;
    ++finished_;
  }
  done_.notify_all();
  return true;
}

void PipeHandOff::StopServing() {
  {
    std::lock_guard lock(mutex_);
    serving_ = false;
  }
  done_.notify_all();
}

void InterruptibleSleeper::Sleep(std::int32_t milliseconds) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return interrupted_; });
}

void InterruptibleSleeper::Interrupt() {
  {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
  }
  wake_.notify_all();
}

void PlainSleeper::Sleep(std::int32_t milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace vorn::x11
