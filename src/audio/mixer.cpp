#include "audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorn::audio {
namespace {

constexpr float kFullScale = 32767.0f;
constexpr float kFractionScale = 1.0f / 4294967296.0f;  // 2^-32

// Transparent below the knee; above it a tanh curve with slope 1 at the knee that
// approaches full scale but never reaches past it, so a heap of loud voices is squeezed
// rather than flattened into a square wave.
float Limit(float x) {
  constexpr float knee = Mixer::kLimiterKnee;
  constexpr float room = kFullScale - knee;
  const float magnitude = std::fabs(x);
  if (magnitude <= knee) return x;
  const float bent = knee + room * std::tanh((magnitude - knee) / room);
  return x < 0 ? -bent : bent;
}

std::int16_t ToSample(float x) {
  const float limited = std::clamp(Limit(x), -kFullScale, kFullScale);
  return static_cast<std::int16_t>(std::lrint(limited));
}

}  // namespace

Mixer::Mixer(int output_rate) : output_rate_(std::max(1, output_rate)) {
  voices_.reserve(kReservedVoices);
}

float Mixer::GainOf(int centibels) {
  if (centibels >= 0) return 1.0f;
  if (centibels <= -10000) return 0.0f;
  return static_cast<float>(std::pow(10.0, centibels / 2000.0));
}

void Mixer::SetSound(int slot, std::shared_ptr<const Pcm> sound) {
  if (slot < 0 || slot >= kSlotCount) return;
  std::uint64_t step = 0;
  if (sound && sound->sample_rate > 0) {
    step = (static_cast<std::uint64_t>(sound->sample_rate) << 32) /
           static_cast<std::uint64_t>(output_rate_);
  }
  // Declared before the lock so that the former sound is freed after unlocking.
  std::shared_ptr<const Pcm> former;
  std::lock_guard lock(mutex_);
  former = std::exchange(slots_[slot].sound, std::move(sound));
  slots_[slot].step = step;
}

void Mixer::SetVolume(int slot, int centibels) {
  if (slot < 0 || slot >= kSlotCount) return;
  const float gain = GainOf(centibels);
  std::lock_guard lock(mutex_);
  slots_[slot].gain = gain;
}

void Mixer::Play(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  std::shared_ptr<const Pcm> former;
  std::lock_guard lock(mutex_);
  const Slot& source = slots_[slot];
  if (!source.sound || source.sound->samples.empty() || source.step == 0) return;
  Voice* voice = nullptr;
  int active = 0;
  for (Voice& v : voices_) {
    if (v.active) {
      ++active;
    } else if (voice == nullptr) {
      voice = &v;
    }
  }
  if (voice == nullptr && voices_.size() < static_cast<std::size_t>(kMaxVoices)) {
    voice = &voices_.emplace_back();
  }
  if (voice == nullptr) {
    voice = &*std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
      return a.started < b.started;
    });
  } else {
    peak_voices_ = std::max(peak_voices_, active + 1);
  }
  former = std::exchange(voice->sound, source.sound);
  voice->position = 0;
  voice->step = source.step;
  voice->started = ++play_count_;
  voice->slot = slot;
  voice->active = true;
}

void Mixer::StopAll() {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) v.active = false;
}

int Mixer::ActiveVoices() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

int Mixer::PeakVoices() const {
  std::lock_guard lock(mutex_);
  return peak_voices_;
}

void Mixer::MixBlock(float* mix, int frames) {
  std::fill(mix, mix + frames, 0.0f);
  for (Voice& v : voices_) {
    if (!v.active) continue;
    const std::vector<std::int16_t>& samples = v.sound->samples;
    const std::uint64_t count = samples.size();
    const float gain = slots_[v.slot].gain;
    for (int i = 0; i < frames; ++i) {
      const std::uint64_t index = v.position >> 32;
      if (index >= count) break;
      const float fraction = static_cast<float>(v.position & 0xFFFFFFFFu) * kFractionScale;
      const float a = samples[index];
      // Past the last sample the sound glides to silence instead of stopping on a step.
      const float b = index + 1 < count ? samples[index + 1] : 0.0f;
      mix[i] += gain * (a + (b - a) * fraction);
      v.position += v.step;
    }
    if ((v.position >> 32) >= count) v.active = false;
  }
}

void Mixer::Render(std::int16_t* out, int frames) {
  if (out == nullptr) return;
  while (frames > 0) {
    const int n = std::min(frames, kBlockFrames);
    {
      // One block per lock, so a Play() from the scene's thread waits at most one block.
      std::lock_guard lock(mutex_);
      MixBlock(block_.data(), n);
      for (int i = 0; i < n; ++i) {
        const std::int16_t sample = ToSample(block_[i]);
        out[kChannels * i] = sample;
        out[kChannels * i + 1] = sample;
      }
    }
    out += kChannels * n;
    frames -= n;
  }
}

}  // namespace vorn::audio
