#pragma once

#include "audio/sound_output.h"

namespace vorn::audio {

// A device that starts and plays nothing, for tests of what the sound device does with a
// device that never pulls: the mixer is never pulled, so its voices simply stay parked
// until reused.
class NullOutput final : public SoundOutput {
 public:
  bool Start(Mixer& mixer) override;
  void Stop() override;
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace vorn::audio
