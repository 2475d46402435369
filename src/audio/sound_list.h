#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace vorn::audio {

class Mixer;

// The scene's list of nine sounds, addressed by item number 0 ... 8.
//
// Play() starts an item from its beginning without waiting and never cuts off an
// earlier copy of it; several copies of one item may sound at once. While no device
// runs (sound off, or the device failed to start) every play is silently ignored.
// All calls come from the scene's thread, inside a frame or while the scene starts.
class SoundList {
 public:
  static constexpr int kItemCount = 9;
  // The quietest volume; it and anything below it is silence.
  static constexpr int kMinVolume = -10000;

  SoundList();
  ~SoundList();
  SoundList(const SoundList&) = delete;
  SoundList& operator=(const SoundList&) = delete;

  // Loads item `item` from a whole RIFF WAVE file (mono PCM, 8 or 16 bit, any rate).
  // Returns false (and leaves the item silent) for a file that cannot be read.
  bool Load(int item, std::span<const std::uint8_t> wav_file);

  // Plays item `item` from the start, without waiting. Out-of-range items are ignored
  // (and not reported to on_play); an item whose file could not be read plays silence.
  void Play(int item);

  // Volume in hundredths of a decibel: 0 is full volume, -2000 a tenth of the amplitude.
  // Kept within kMinVolume ... 0 (sounds are never amplified). Applies to copies already
  // playing too. Out-of-range items are ignored; Volume() of one is 0.
  void SetVolume(int item, int centibels);
  int Volume(int item) const;

  // The mixer that sums the playing copies; a running device pulls its output from it.
  // Null while no device runs: then plays are ignored. Attaching hands the mixer every
  // item and volume; the mixer must stay alive until it is detached (SoundDevice does
  // both in the right order).
  void AttachMixer(Mixer* mixer);
  bool DeviceRunning() const { return mixer_ != nullptr; }

  // Called with the item number of every Play() request, whether or not a device runs.
  // The recorder traces the sounds of each frame through it; tests count plays with it.
  std::function<void(int item)> on_play;

 private:
  struct Item;
  std::vector<std::unique_ptr<Item>> items_;
  Mixer* mixer_ = nullptr;
};

}  // namespace vorn::audio
