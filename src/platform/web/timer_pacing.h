#pragma once

#include <functional>
#include <memory>

#include "saver/pacing.h"
#include "saver/saver_run.h"

namespace vorn::web {

// The drawing thread of the page. A page has one thread, and it must never block, so the
// pacing loop is turned inside out: each pass is a timer callback that runs the frame
// (PaintFrame, then `after_frame` to show it) and sets the next pass Delay milliseconds
// after the frame has ended, exactly the pause the saver's loop sleeps. A stop is looked at
// before each pass; Stop also drops the pending pass, so no frame runs once it returned.
class TimerPacing final : public saver::PacingThread {
 public:
  explicit TimerPacing(std::function<void()> after_frame) : after_frame_(std::move(after_frame)) {}
  ~TimerPacing() override { Stop(); }

  bool Start(std::shared_ptr<saver::TSaverBasics> pacing) override;
  void Stop() override;

  // How many frames ran and the time they took together, frame and showing it (the pauses
  // left out), in milliseconds: for the benchmark beside the desktop saver.
  long frames() const { return frames_; }
  double busy_ms() const { return busy_ms_; }

 private:
  static void Pass(void* self);
  void Schedule(double milliseconds);

  std::function<void()> after_frame_;
  std::shared_ptr<saver::TSaverBasics> pacing_;
  long timer_ = 0;
  long frames_ = 0;
  double busy_ms_ = 0;
};

// The frame sleeper a run must own. Only the preview's frames sleep on the main thread, and
// the page has no preview: nothing to wait for.
class NoSleeper final : public saver::Sleeper {
 public:
  void Sleep(std::int32_t) override {}
};

}  // namespace vorn::web
