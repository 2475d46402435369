#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "gfx/color.h"
#include "saver/command_line.h"
#include "saver/pacing.h"
#include "saver/saver_thread.h"
#include "scene/target.h"

namespace vorn::saver {

// A platform's drawing thread, as one run drives it.
class PacingThread {
 public:
  virtual ~PacingThread() = default;
  // Main thread: runs `pacing`'s Execute on a thread of the platform, its frames served by
  // the main thread's loop. False when no thread could start.
  virtual bool Start(std::shared_ptr<TSaverBasics> pacing) = 0;
  // Main thread: asks the thread to stop. When this returns no frame runs any more, whether
  // the thread itself has ended or not (the platform decides whether it waits for that).
  // Idempotent, and harmless before Start.
  virtual void Stop() = 0;
};

// One run of a drawing mode (the full screen, the preview, a window of someone else's): the
// owner of everything the drawing thread's frames reach (the scene form and what it plays
// through, the target, the preview frame's sleeper) and of the thread's stop.
//
// The lifetimes follow from this object alone. Whatever the run owns is destroyed only after
// the thread has been stopped, so no frame can reach anything that is gone; among themselves,
// owned objects go in the reverse order of their Own, so a later one may use an earlier one
// (a target its presenter, a form the output it plays through). And Start refuses a scene, a
// target or a frame sleeper that the run does not own.
class SaverRun {
 public:
  explicit SaverRun(std::unique_ptr<PacingThread> thread);
  // Stops the thread, then destroys what the run owns, the newest first.
  ~SaverRun();
  SaverRun(const SaverRun&) = delete;
  SaverRun& operator=(const SaverRun&) = delete;

  // Takes `object` for the rest of the run; null stays null.
  template <typename T>
  T* Own(std::unique_ptr<T> object) {
    T* raw = object.get();
    if (raw == nullptr) return nullptr;
    owned_.emplace_back(std::shared_ptr<T>(std::move(object)));
    addresses_.push_back(Address(raw));
    return raw;
  }
  template <typename T, typename... Args>
  T& Make(Args&&... args) {
    return *Own(std::make_unique<T>(std::forward<Args>(args)...));
  }

  // Main thread: makes the TSaverThread (whose constructor prepares the background and, but in
  // the preview, starts the scene) and starts the platform's thread with it. `services` must
  // name a scene and a frame sleeper that this run owns, and `target` must be owned too (or
  // null); the settings, the background, the screen and the pictures are read by the
  // constructor only. False, with nothing started, when one of them is not the run's, when the
  // constructor fails or when no thread starts; a second Start while running is refused too.
  bool Start(SaverMode mode, scene::TargetCanvas* target, const gfx::Rect& area,
             const SaverThreadServices& services);
  // Main thread: the stop request; no frame runs once it has returned. Idempotent.
  void Stop();
  bool Running() const { return running_; }

  // The thread this run drives, as the platform's own type (for the loop that serves its
  // frames); null when the run was made with none or with another type.
  template <typename T>
  T* Thread() const {
    return dynamic_cast<T*>(thread_.get());
  }

  // Whether `object` is one of the objects this run owns (their full objects, not parts).
  template <typename T>
  bool Owns(const T& object) const {
    const void* address = Address(&object);
    for (const void* owned : addresses_) {
      if (owned == address) return true;
    }
    return false;
  }

 private:
  // The address of the complete object, so a base reference matches its owned object.
  template <typename T>
  static const void* Address(const T* object) {
    if constexpr (std::is_polymorphic_v<T>) {
      return dynamic_cast<const void*>(object);
    } else {
      return static_cast<const void*>(object);
    }
  }

  std::vector<std::shared_ptr<void>> owned_;
  std::vector<const void*> addresses_;
  std::unique_ptr<PacingThread> thread_;
  bool running_ = false;
};

}  // namespace vorn::saver
