#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "saver/pacing.h"
#include "saver/saver_run.h"

namespace vorn::win32 {

// The frame hand-off of the Windows saver: a hidden message-only window of the main thread
// to which the drawing thread sends (never posts) one message per frame. SendMessage returns
// only when the main thread has run the frame in that window's procedure, which it does
// whenever it retrieves messages: in the saver's own loop, in the preview's loop, and inside
// the password dialog's modal loop, so the game keeps moving behind that dialog.
//
// Once the main thread stops serving (StopServing, when the saver closes), the window is
// gone: a frame sent afterwards returns at once without running, and one that was already
// waiting in the main thread's queue is refused if the main thread ever retrieves messages
// again. A send that is still waiting when the process ends simply ends with it: the process
// never waits for the drawing thread.
class WindowHandOff final : public saver::FrameHandOff {
 public:
  // Main thread. Null when the window cannot be made.
  static std::shared_ptr<WindowHandOff> Create();
  ~WindowHandOff() override = default;

  // Drawing thread: runs `frame` on the main thread; false when it no longer serves frames.
  bool Synchronize(const std::function<void()>& frame) override;

  // Main thread: no frame runs after this; the window is destroyed. Idempotent.
  void StopServing();

 private:
  WindowHandOff() = default;
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
  std::atomic<bool> serving_{false};
};

// A plain Sleep.
class SystemSleeper final : public saver::Sleeper {
 public:
  void Sleep(std::int32_t milliseconds) override;
};

// The drawing thread of one run, as its creator holds it: a plain reference it may only use to
// ask for the stop. The thread ends its loop on the stop request (or when frames are no longer
// served), runs Cleanup and drops the pacing object; nobody waits for it. Stopped, at the latest,
// when this object goes.
class DrawingThread final : public saver::PacingThread {
 public:
  DrawingThread() = default;
  ~DrawingThread() override { Stop(); }
  DrawingThread(const DrawingThread&) = delete;
  DrawingThread& operator=(const DrawingThread&) = delete;

  // Main thread: makes the hand-off window and starts a thread of the system that runs
  // `pacing`'s loop. The object was constructed on the main thread (its constructor prepares
  // the background and starts the scene there); its first frame can be drawn as soon as the
  // main thread retrieves messages. False when the thread cannot start or one already runs.
  bool Start(std::shared_ptr<saver::TSaverBasics> pacing) override;

  // Main thread: asks the thread to stop, stops serving its frames, and forgets it.
  void Stop() override;
  bool running() const { return pacing_ != nullptr; }

 private:
  std::shared_ptr<saver::TSaverBasics> pacing_;
  std::shared_ptr<WindowHandOff> hand_off_;
};

}  // namespace vorn::win32
