/*
 * Connects one sound list to the mixer and the mixer to one output, with list_ doubling as the
 * running flag.
 */
#include "audio/sound_device.h"

#include "audio/sound_list.h"
#include "audio/sound_output.h"

namespace vorn::audio {

SoundDevice::SoundDevice(SoundOutput& output, int output_rate)
    : output_(output), mixer_(output_rate) {}

SoundDevice::~SoundDevice() {
  Stop();
}

bool SoundDevice::Start(SoundList& list) {
  if (list_ != nullptr) return true;
  if (!output_.Start(mixer_)) {
    output_.Stop();
    return false;
  }
  list_ = &list;
  list.AttachMixer(&mixer_);
  return true;
}

void SoundDevice::Stop() {
  if (list_ == nullptr) return;
  list_->AttachMixer(nullptr);
  list_ = nullptr;
  output_.Stop();
  // Voices still active would otherwise resume where they stopped at the next Start.
  mixer_.StopAll();
}

}  // namespace vorn::audio
