#pragma once

#include <cstdint>
#include <vector>

#include "audio/sound_output.h"

namespace vorn::audio {

// A device for tests: no thread and no clock. Capture() pulls the mixer synchronously,
// so what a test plays and what it hears follow each other deterministically. It can
// also be told to fail its start, to test the silent path.
class CaptureOutput final : public SoundOutput {
 public:
  explicit CaptureOutput(bool fail_start = false) : fail_start_(fail_start) {}

  bool Start(Mixer& mixer) override;
  void Stop() override;
  bool started() const { return mixer_ != nullptr; }
  int start_calls() const { return start_calls_; }
  // The mixer it renders from while started, else null.
  const Mixer* mixer() const { return mixer_; }

  // Renders `frames` frames from the mixer: frames * Mixer::kChannels interleaved
  // samples. While not started the device is silent and the result is empty.
  std::vector<std::int16_t> Capture(int frames);

 private:
  bool fail_start_;
  int start_calls_ = 0;
  Mixer* mixer_ = nullptr;
};

}  // namespace vorn::audio
