#pragma once

#include <windows.h>
// After windows.h, whose types it builds on.
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "audio/sound_output.h"

namespace vorn::win32 {

// The mixer's output through the system's default wave device (waveOut): 16-bit stereo at the
// mixer's rate, a few short buffers kept queued by a feeding thread of our own that renders
// each buffer as the device hands it back. A device that cannot be opened makes Start fail,
// and the scene stays silent.
class WaveOutput final : public audio::SoundOutput {
 public:
  WaveOutput() = default;
  ~WaveOutput() override;
  WaveOutput(const WaveOutput&) = delete;
  WaveOutput& operator=(const WaveOutput&) = delete;

  bool Start(audio::Mixer& mixer) override;
  void Stop() override;

 private:
  static constexpr int kBufferCount = 4;
  static constexpr int kBufferFrames = 1024;  // about 23 ms at 44100 Hz

  static DWORD WINAPI FeedMain(void* self);
  void Feed();
  void Release();

  audio::Mixer* mixer_ = nullptr;
  HWAVEOUT device_ = nullptr;
  HANDLE done_event_ = nullptr;  // set by the device whenever a buffer comes back
  HANDLE feeder_ = nullptr;
  std::atomic<bool> stopping_{false};
  std::array<WAVEHDR, kBufferCount> headers_{};
  std::array<std::vector<std::int16_t>, kBufferCount> samples_;
};

}  // namespace vorn::win32
