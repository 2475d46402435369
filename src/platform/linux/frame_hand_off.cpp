#include "platform/linux/frame_hand_off.h"

#include <fcntl.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace vorn::linux_host {

PipeHandOff::PipeHandOff() {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_[0] = pipe_[1] = -1;
  }
}

PipeHandOff::~PipeHandOff() {
  if (pipe_[0] >= 0) close(pipe_[0]);
  if (pipe_[1] >= 0) close(pipe_[1]);
  if (timer_ >= 0) close(timer_);
}

namespace {

// Arms `timer` to fire at `when` (steady_clock is CLOCK_MONOTONIC), or at once.
void Arm(int timer, std::optional<std::chrono::steady_clock::time_point> when) {
  itimerspec spec{};
  if (when) {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(when->time_since_epoch()).count();
    spec.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    spec.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
  } else {
    spec.it_value.tv_nsec = 1;
  }
  // A time already past, or 0 ns, would disarm: the earliest time still fires.
  if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) spec.it_value.tv_nsec = 1;
  timerfd_settime(timer, when ? TFD_TIMER_ABSTIME : 0, &spec, nullptr);
}

}  // namespace

void PipeHandOff::PauseAfterFrames(std::int32_t milliseconds) {
  std::lock_guard lock(mutex_);
  pause_ms_ = milliseconds > 0 ? milliseconds : 0;
  if (pause_ms_ > 0 && timer_ < 0) timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  if (timer_ < 0) pause_ms_ = 0;
}

std::optional<PipeHandOff::Clock::time_point> PipeHandOff::LastFrameDone() {
  std::lock_guard lock(mutex_);
  return last_done_;
}

void PipeHandOff::RunFramesHereWhen(std::mutex& lock, std::function<bool()> here,
                                    BorrowableLoop* loop) {
  here_lock_ = &lock;
  here_ = std::move(here);
  loop_ = loop;
}

void PipeHandOff::DrawingThreadEnds() {
  if (loop_ != nullptr) loop_->GiveBack();
}

bool PipeHandOff::RunHere(const std::function<void()>& frame, bool& ran) {
  ran = false;
  const auto here = [this] {
    std::lock_guard held(*here_lock_);
    return here_();
  };
  if (loop_ != nullptr) {
    // The loop's due work comes first (the compositor's answer to the last frame among it),
    // without the lock, which its handlers take themselves.
    if (!here() || !loop_->Borrow()) {
      loop_->GiveBack();
      return false;
    }
    loop_->Iterate();
  }
  std::unique_lock held(*here_lock_);
  if (!here_()) {
    held.unlock();
    // The frame goes to the main thread, which needs its loop back to run it.
    if (loop_ != nullptr) loop_->GiveBack();
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    if (!serving_) return true;  // the run is ending: the frame does not run
  }
  frame();
  const Clock::time_point done = Clock::now();
  std::lock_guard lock(mutex_);
  ++finished_;
  last_done_ = done;
  ran = true;
  return true;
}

bool PipeHandOff::Synchronize(const std::function<void()>& frame) {
  if (here_) {
    bool ran = false;
    if (RunHere(frame, ran)) return ran;
  }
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
  if (pause_ms_ > 0 && serving_) {
    // The main thread arms the timer once per frame, for the end of the pause after it, and
    // StopServing makes it fire at once; nothing else sets it. So each hand-off waits for
    // its own frame's firing, also when the frame ran before the wait began (the firing is
    // then consumed here, as the next frame's wait needs).
    for (;;) {
      lock.unlock();
      std::uint64_t expirations = 0;
      const ssize_t got = read(timer_, &expirations, sizeof expirations);
      lock.lock();
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        // The timer failed: wait for the frame itself, as without a pause.
        done_.wait(lock, [&] { return finished_ >= target || !serving_; });
        break;
      }
      if (finished_ >= target || !serving_) break;
    }
    if (finished_ >= target) return true;
    pending_ = nullptr;
    return false;
  }
  done_.wait(lock, [&] { return finished_ >= target || !serving_; });
  if (finished_ >= target) return true;
  pending_ = nullptr;  // never ran, never will: the caller's frame goes out of scope
  return false;
}

void PipeHandOff::Drain() {
  // A read that comes back short has emptied the pipe; only a full one needs another.
  char buffer[64];
  while (pipe_[0] >= 0 && read(pipe_[0], buffer, sizeof buffer) == sizeof buffer) {
  }
}

bool PipeHandOff::Serve() {
  Drain();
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
  const Clock::time_point done = Clock::now();
  {
    std::lock_guard lock(mutex_);
    pending_ = nullptr;
    ++finished_;
    last_done_ = done;
    if (pause_ms_ > 0) Arm(timer_, done + std::chrono::milliseconds(pause_ms_));
  }
  done_.notify_all();  // no system call while nobody waits on it
  return true;
}

void PipeHandOff::StopServing() {
  {
    std::lock_guard lock(mutex_);
    serving_ = false;
    if (timer_ >= 0) Arm(timer_, std::nullopt);
  }
  done_.notify_all();
  if (loop_ != nullptr) loop_->StopLending();
}

void InterruptibleSleeper::Sleep(std::int32_t milliseconds) {
  const auto now = PipeHandOff::Clock::now();
  auto until = now + std::chrono::milliseconds(milliseconds);
  if (after_ != nullptr) {
    if (const auto done = after_->LastFrameDone())
      until = *done + std::chrono::milliseconds(milliseconds);
    if (until <= now) return;
  }
  std::unique_lock lock(mutex_);
  wake_.wait_until(lock, until, [&] { return interrupted_; });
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

}  // namespace vorn::linux_host
