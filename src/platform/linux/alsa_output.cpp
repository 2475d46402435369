#include "platform/linux/alsa_output.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdarg>
#include <vector>

#include "audio/mixer.h"

namespace vorn::linux_host {
namespace {

// ALSA prints its own complaints (no card, no such plugin) to stderr; a saver without sound
// is normal here, so they are dropped.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool AlsaOutput::Start(audio::Mixer& mixer) {
  if (running_.load()) return true;
  snd_lib_error_set_handler(QuietAlsa);
  if (snd_pcm_open(&pcm_, device_.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0) {
    pcm_ = nullptr;
    return false;
  }
  // The mixer writes int16_t in the machine's own byte order.
  if (snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                         audio::Mixer::kChannels, static_cast<unsigned>(mixer.output_rate()),
                         1 /* let ALSA resample when the card wants another rate */,
                         kLatencyUs) < 0) {
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
    return false;
  }
  running_.store(true);
  thread_ = std::thread(&AlsaOutput::Run, this, &mixer, mixer.output_rate());
  return true;
}

void AlsaOutput::Stop() {
  running_.store(false);
  if (thread_.joinable()) thread_.join();
  if (pcm_ != nullptr) {
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
  }
}

void AlsaOutput::Run(audio::Mixer* mixer, int rate) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::int16_t> buffer(static_cast<std::size_t>(kPeriodFrames) *
                                   audio::Mixer::kChannels);
  const Clock::time_point start = Clock::now();
  std::int64_t frames_written = 0;
  while (running_.load()) {
    // Keep to the clock: a device that takes everything at once must not make us race.
    const auto ahead = std::chrono::milliseconds(frames_written * 1000 / rate) -
                       std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (ahead > std::chrono::milliseconds(kMaxLeadMs)) {
      std::this_thread::sleep_for(ahead - std::chrono::milliseconds(kMaxLeadMs));
      continue;
    }
    mixer->Render(buffer.data(), kPeriodFrames);
    const std::int16_t* data = buffer.data();
    int left = kPeriodFrames;
    while (left > 0 && running_.load()) {
      snd_pcm_sframes_t n = snd_pcm_writei(pcm_, data, static_cast<snd_pcm_uframes_t>(left));
      if (n < 0) {
        n = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
        if (n < 0) {
          running_.store(false);  // a device that cannot go on: silent from here
          return;
        }
        continue;
      }
      data += n * audio::Mixer::kChannels;
      left -= static_cast<int>(n);
    }
    frames_written += kPeriodFrames;
  }
}

}  // namespace vorn::linux_host
