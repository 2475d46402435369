#pragma once

#include <cstdint>
#include <vector>

#include "audio/mixer.h"
#include "audio/sound_output.h"

namespace vorn::web {

// The mixer's output for the page. The browser plays sound in an AudioWorklet on a thread
// of its own that cannot reach our memory; so the page pulls the mix here on the main
// thread (Render), as much as the worklet's clock has used up plus a little lead, and posts
// it to the worklet. Before the visitor's first gesture the browser plays nothing: the page
// then pulls at the pace of the clock and drops what it gets, so voices end on time as on
// a device that plays.
class WebAudioOutput final : public audio::SoundOutput {
 public:
  bool Start(audio::Mixer& mixer) override {
    mixer_ = &mixer;
    return true;
  }
  void Stop() override { mixer_ = nullptr; }

  // `frames` frames of the mix (16-bit, kChannels interleaved), or null when no scene plays
  // sound now. The samples stay valid until the next call.
  const std::int16_t* Render(int frames) {
    if (mixer_ == nullptr || frames <= 0) return nullptr;
    samples_.resize(static_cast<std::size_t>(frames) * audio::Mixer::kChannels);
    mixer_->Render(samples_.data(), frames);
    return samples_.data();
  }
  int rate() const { return mixer_ != nullptr ? mixer_->output_rate() : 0; }

 private:
  audio::Mixer* mixer_ = nullptr;
  std::vector<std::int16_t> samples_;
};

}  // namespace vorn::web
