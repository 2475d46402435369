#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/wav.h"

namespace vorn::audio {

// The software mixer: sums every playing copy of every sound into one output stream.
//
// Output: 16-bit signed, 2 channels interleaved (left, right; both carry the same mono
// mix), at the rate given to the constructor (44100 Hz by default), which every device
// back-end can take as it is.
//
// Sounds live in numbered slots (the sound list puts its items 0 ... 8 there). Each
// Play() starts a new voice at the beginning of the slot's sound; a new voice never
// stops an earlier one, so one sound can sound many times at once. Each voice is
// resampled from the sound's own rate by linear interpolation and scaled by its slot's
// volume; the sum passes a soft limiter that is transparent up to kLimiterKnee and
// bends smoothly toward full scale above it, so piled-up explosions saturate instead of
// wrapping around or clipping hard.
//
// Voices: the pool grows with the plays, so every play sounds to its end beside the
// earlier ones. Its ceiling, kMaxVoices, exists only to bound memory (under 50 bytes a
// voice) against a runaway caller; the game stays far below it. At the fastest pace (a
// frame every 5 ms) the longest item (3.16 s) spans 632 frames, and within such a window
// the scene starts at most one laser play every third frame (1.1 s long: at most 74 at
// once), one speed change per frame (1.35 s: at most 270), one hit per rock (a wave of 19
// asteroids makes 304 rocks) and a few births, deaths and debris hits: under 1000 voices,
// a quarter of the ceiling. A 100 000-frame run at that pace (tests/soak) peaks at about
// 200. Only a play beyond the ceiling takes over the voice that started longest ago.
//
// Threads: SetSound, SetVolume and Play come from the scene's thread (the main thread, or
// the thread a host runs its frames on, one frame at a time); Render comes from
// the device back-end's audio thread (or from a test, synchronously). A mutex guards
// the voices and slots; Render holds it for one block and never allocates or frees
// memory (a finished voice keeps its reference to the sound until its voice is reused
// on the scene's thread, so the last reference to a sound is never dropped in Render). The
// pool only grows inside Play, under the mutex, so Render sees a stable vector.
class Mixer {
 public:
  static constexpr int kDefaultOutputRate = 44100;
  static constexpr int kChannels = 2;
  static constexpr int kMaxVoices = 4096;
  // Voices ready without allocating: more than the scene uses in ordinary play.
  static constexpr int kReservedVoices = 128;
  static constexpr int kSlotCount = 16;
  static constexpr float kLimiterKnee = 24576.0f;  // -2.5 dBFS

  explicit Mixer(int output_rate = kDefaultOutputRate);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int output_rate() const { return output_rate_; }

  // Puts a sound in slot `slot` (0 ... kSlotCount - 1); null empties the slot. Voices
  // already playing the former sound play on to their end. The scene's thread.
  void SetSound(int slot, std::shared_ptr<const Pcm> sound);

  // Slot volume in hundredths of a decibel, applied as the amplitude factor
  // 10^(centibels / 2000): 0 is full volume, -2000 a tenth. Values above 0 count as 0
  // (no amplification) and values at or below -10000 are silence. The volume applies to
  // the slot's voices that are playing now as well. The scene's thread.
  void SetVolume(int slot, int centibels);

  // Starts a new voice of the slot's sound from its beginning. Out-of-range or empty
  // slots are ignored. The scene's thread.
  void Play(int slot);

  // Stops every voice. The scene's thread.
  void StopAll();

  // Number of voices that have not yet reached the end of their sound.
  int ActiveVoices() const;

  // The most voices that were ever active at once since construction.
  int PeakVoices() const;

  // Writes `frames` frames (frames * kChannels samples) of the mix to `out`, advancing
  // every voice. Audio thread of the device back-end, or a test.
  void Render(std::int16_t* out, int frames);

  // The amplitude factor of a volume in hundredths of a decibel (see SetVolume).
  static float GainOf(int centibels);

 private:
  static constexpr int kBlockFrames = 256;

  struct Slot {
    std::shared_ptr<const Pcm> sound;
    std::uint64_t step = 0;  // source samples per output frame, 32.32 fixed point
    float gain = 1.0f;
  };
  struct Voice {
    std::shared_ptr<const Pcm> sound;  // kept after the end; released on reuse
    std::uint64_t position = 0;        // in source samples, 32.32 fixed point
    std::uint64_t step = 0;
    std::uint64_t started = 0;  // Play() sequence number, for the oldest-first drop
    int slot = 0;
    bool active = false;
  };

  void MixBlock(float* mix, int frames);

  const int output_rate_;
  mutable std::mutex mutex_;
  std::array<Slot, kSlotCount> slots_;
  std::vector<Voice> voices_;  // grows up to kMaxVoices, never shrinks
  std::uint64_t play_count_ = 0;
  int peak_voices_ = 0;
  std::array<float, kBlockFrames> block_{};
};

}  // namespace vorn::audio
