#pragma once

#include "audio/sound_output.h"

namespace vorn::audio {

// A device that starts and plays nothing: for the headless recorder, which traces the
// sounds through SoundList::on_play and has nothing to play them on. The mixer is never
// pulled, so its voices simply stay parked until reused.
class NullOutput final : public SoundOutput {
 public:
  bool Start(Mixer& mixer) override;
  void Stop() override;
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace vorn::audio
