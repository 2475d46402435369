/*
 * Keeps a borrowed mixer pointer between Start and Stop, through which Capture renders on the
 * caller's own thread.
 */
#include "audio/capture_output.h"

#include "audio/mixer.h"

namespace vorn::audio {

bool CaptureOutput::Start(Mixer& mixer) {
  // Failed attempts count too.
  ++start_calls_;
  if (fail_start_) return false;
  mixer_ = &mixer;
  return true;
}

void CaptureOutput::Stop() {
  mixer_ = nullptr;
}

std::vector<std::int16_t> CaptureOutput::Capture(int frames) {
  if (mixer_ == nullptr || frames <= 0) return {};
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * Mixer::kChannels);
  mixer_->Render(out.data(), frames);
  return out;
}

}  // namespace vorn::audio
