#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "audio/sound_output.h"

typedef struct _snd_pcm snd_pcm_t;

namespace vorn::linux_host {

// The mixer's output through ALSA: the PCM "default" (or another name), 16-bit stereo at the
// mixer's rate, fed by a thread of its own that pulls Mixer::Render period by period.
//
// Devices that do not block (the "null" plugin, a "file" plugin on top of it) would let the
// thread render as fast as it can, so it also keeps itself to the clock: never more than
// kMaxLeadMs ahead of real time. A device that fails while running (unplugged, suspended and
// not recoverable) ends the thread quietly: the saver runs on, silent.
class AlsaOutput final : public audio::SoundOutput {
 public:
  static constexpr int kPeriodFrames = 1024;  // about 23 ms at 44100 Hz
  static constexpr int kLatencyUs = 100000;   // what ALSA is asked to buffer
  static constexpr int kMaxLeadMs = 150;

  explicit AlsaOutput(std::string device = "default") : device_(std::move(device)) {}
  ~AlsaOutput() override { Stop(); }

  bool Start(audio::Mixer& mixer) override;
  void Stop() override;

 private:
  void Run(audio::Mixer* mixer, int rate);

  std::string device_;
  snd_pcm_t* pcm_ = nullptr;
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace vorn::linux_host
