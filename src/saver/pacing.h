#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "scene/target.h"

namespace vorn::saver {

// The pause after each frame for a "Speed" setting: 0 gives 100 ms, each step 10 ms less down
// to 10 ms at 9, and 10 gives 5 ms. Any other value gives 20 ms.
std::int32_t DelayForSpeed(std::int32_t speed);

// The way a frame gets from the drawing thread to the main thread, which owns every window,
// picture and all game state. Windows sends a message to a hidden window of the main
// thread; X11 queues the frame, wakes the main loop and waits on a condition variable.
// Wayland does the same, except while its frames need nothing of the main thread's toolkit:
// then a frame runs on the drawing thread under a lock the main thread takes too, and the
// drawing thread runs the main loop lent to it between frames. Either way frames run one at
// a time, each once the one before it has ended.
class FrameHandOff {
 public:
  virtual ~FrameHandOff() = default;
  // Called by the drawing thread (TSaverBasics::Execute), once per pass of its loop. Runs
  // `frame` on the main thread and returns true once it has run there. Returns false when
  // the main thread no longer serves frames (its message loop has ended): `frame` has then
  // not run and never will, and the drawing thread ends its loop. Must not block for ever
  // once the main thread has stopped serving.
  virtual bool Synchronize(const std::function<void()>& frame) = 0;
};

// A plain sleep.
class Sleeper {
 public:
  virtual ~Sleeper() = default;
  // Called by the drawing thread after every frame with Delay, and on the main thread by the
  // preview's frame for its extra 100 ms. Returns after about `milliseconds`.
  virtual void Sleep(std::int32_t milliseconds) = 0;
};

// The pacing part of the drawing thread: it holds the target, the size of the drawing area,
// a work bitmap and the pause, and its run routine hands one frame after another to the main
// thread. What a frame is comes from PaintFrame of a derived class (TSaverThread).
//
// The platform makes the object on the main thread, starts a thread of its own that calls
// Execute once, and asks it to stop with Terminate. The thread owns the object from its start
// and destroys it when Execute has returned; the creator forgets its pointer right after
// Terminate and never waits for the thread.
class TSaverBasics {
 public:
  // Target may be null; the run routine then draws nothing and only cleans up. Area is the
  // drawing area, in practice (0, 0, width, height).
  TSaverBasics(scene::TargetCanvas* Target, const gfx::Rect& Area, std::int32_t Delay);
  virtual ~TSaverBasics() = default;
  TSaverBasics(const TSaverBasics&) = delete;
  TSaverBasics& operator=(const TSaverBasics&) = delete;

  // The run routine, on the drawing thread: as long as no stop has been asked for, hands
  // PaintFrame to the main thread and waits for it, then sleeps Delay when it is above 0.
  // The stop is looked at only at the top of each pass, so a stop asked for during a frame
  // or a sleep takes effect after the sleep. A hand-off that the main thread no longer
  // serves ends the loop as well. Then Cleanup, exactly once. A second call does nothing.
  void Execute(FrameHandOff& hand_off, Sleeper& sleeper);

  // The stop request: sets a flag and returns at once. Any thread may call it.
  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }

  // One frame onto Target, on the main thread, through the hand-off. Nothing here.
  virtual void PaintFrame() {}
  // After the loop, on the drawing thread. Nothing here.
  virtual void Cleanup() {}

  scene::TargetCanvas* Target;  // not owned; outlives every frame
  std::int32_t AreaWidth;       // Area's Right - Left
  std::int32_t AreaHeight;      // Area's Bottom - Top
  // AreaWidth x AreaHeight work bitmap, made by a derived class whose frames are composed in
  // it (the preview's); empty otherwise, so that a frame drawn elsewhere costs no memory here.
  gfx::Bitmap Buffer;
  std::int32_t Delay;           // milliseconds after each frame

 private:
  std::atomic<bool> terminated_{false};
  std::atomic<bool> executed_{false};
};

}  // namespace vorn::saver
