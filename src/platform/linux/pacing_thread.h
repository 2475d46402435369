#pragma once

#include <memory>
#include <thread>

#include "platform/linux/frame_hand_off.h"
#include "saver/saver_run.h"
#include "saver/saver_thread.h"

namespace vorn::linux_host {

// The pacing thread of one run on a Linux host whose main loop polls descriptors: the pacing
// object on a std::thread, whose frames go to the loop through a pipe (PipeHandOff, served by
// the loop when its wake_fd() is readable), and its interruptible pause. The loop reaches it
// through the run that owns it (saver::SaverRun::Thread).
//
// Stopping is two steps. RequestStop sets the thread's stop flag, stops serving the hand-off
// (so the thread can no longer be blocked in it) and cuts its sleep short; it returns at
// once. Join then waits for a thread that by then has nothing left to wait for, so the
// process never ends while it still touches the scene. Stop, as the run asks for it, does
// both.
class PipePacingThread final : public saver::PacingThread {
 public:
  ~PipePacingThread() override { Stop(); }
  PipePacingThread(const PipePacingThread&) = delete;
  PipePacingThread& operator=(const PipePacingThread&) = delete;
  PipePacingThread() = default;

  bool Start(std::shared_ptr<saver::TSaverBasics> saver) override {
    if (!saver || thread_.joinable()) return false;
    // The pause after each frame is timed by the hand-off, from the frame's end on the main
    // thread, so the drawing thread wakes once per frame.
    hand_off_.PauseAfterFrames(saver->Delay);
    saver_ = saver;
    thread_ = std::thread([saver = std::move(saver), this]() mutable {
      saver->Execute(hand_off_, sleeper_);
      hand_off_.DrawingThreadEnds();
      saver.reset();
    });
    return true;
  }
  void Stop() override {
    RequestStop();
    Join();
  }
  bool Running() const { return saver_ != nullptr; }
  void RequestStop() {
    if (saver_) saver_->Terminate();
    saver_.reset();  // forgotten; the thread keeps its own reference until it ends
    hand_off_.StopServing();
    sleeper_.Interrupt();
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  PipeHandOff& hand_off() { return hand_off_; }

 private:
  PipeHandOff hand_off_;
  InterruptibleSleeper sleeper_{&hand_off_};
  std::shared_ptr<saver::TSaverBasics> saver_;
  std::thread thread_;
};

}  // namespace vorn::linux_host
