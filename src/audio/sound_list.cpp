#include "audio/sound_list.h"

#include <algorithm>
#include <utility>

#include "audio/mixer.h"
#include "audio/wav.h"

namespace vorn::audio {

// One item: its decoded sound (shared with the mixer's voices, which may outlive a
// reload) and its volume, which is kept here so that a mixer attached later gets it too.
struct SoundList::Item {
  std::shared_ptr<const Pcm> sound;
  int centibels = 0;
};

namespace {

bool InRange(int item) {
  return item >= 0 && item < SoundList::kItemCount;
}

}  // namespace

static_assert(SoundList::kItemCount <= Mixer::kSlotCount);

SoundList::SoundList() {
  items_.reserve(kItemCount);
  for (int i = 0; i < kItemCount; ++i) items_.push_back(std::make_unique<Item>());
}

SoundList::~SoundList() = default;

bool SoundList::Load(int item, std::span<const std::uint8_t> wav_file) {
  if (!InRange(item)) return false;
  WavResult wav = ReadWav(wav_file);
  Item& slot = *items_[item];
  if (wav.ok()) {
    slot.sound = std::make_shared<const Pcm>(std::move(wav).value());
  } else {
    slot.sound.reset();
  }
  if (mixer_ != nullptr) mixer_->SetSound(item, slot.sound);
  return wav.ok();
}

void SoundList::Play(int item) {
  if (!InRange(item)) return;
  if (on_play) on_play(item);
  if (mixer_ != nullptr) mixer_->Play(item);
}

void SoundList::SetVolume(int item, int centibels) {
  if (!InRange(item)) return;
  items_[item]->centibels = std::clamp(centibels, kMinVolume, 0);
  if (mixer_ != nullptr) mixer_->SetVolume(item, items_[item]->centibels);
}

int SoundList::Volume(int item) const {
  return InRange(item) ? items_[item]->centibels : 0;
}

void SoundList::AttachMixer(Mixer* mixer) {
  mixer_ = mixer;
  if (mixer_ == nullptr) return;
  for (int i = 0; i < kItemCount; ++i) {
    mixer_->SetSound(i, items_[i]->sound);
    mixer_->SetVolume(i, items_[i]->centibels);
  }
}

}  // namespace vorn::audio
