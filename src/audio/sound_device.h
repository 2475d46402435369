#pragma once

#include "audio/mixer.h"

namespace vorn::audio {

class SoundList;
class SoundOutput;

// The scene's sound device: the mixer between the sound list and one output.
//
// The scene host makes one when its form is created and starts it only when the sound
// setting is on. Ownership: the output and the list must outlive this object (declare
// them before it); its destructor stops the output before the mixer goes, so the audio
// thread never renders from a dead mixer, and detaches the list first, so no play
// reaches a mixer that is going away. All calls on the main thread.
class SoundDevice {
 public:
  explicit SoundDevice(SoundOutput& output, int output_rate = Mixer::kDefaultOutputRate);
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Starts the output and attaches the mixer to `list`. When the output fails to start
  // it is stopped again and the list stays detached, so every play is silent. Returns
  // whether sound runs. Calling it again while running changes nothing.
  bool Start(SoundList& list);

  // Detaches the list, then stops the output. Safe to call when not running.
  void Stop();

  bool running() const { return list_ != nullptr; }
  Mixer& mixer() { return mixer_; }

 private:
  SoundOutput& output_;
  Mixer mixer_;
  SoundList* list_ = nullptr;
};

}  // namespace vorn::audio
