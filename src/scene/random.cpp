#include "scene/random.h"

#include <chrono>
#include <utility>

namespace vorn::scene {

std::int32_t LcgSource::Next(std::int32_t n) {
  seed_ = seed_ * 134775813u + 1u;
  if (n <= 0) return 0;
  return static_cast<std::int32_t>((std::uint64_t{seed_} * static_cast<std::uint64_t>(n)) >> 32);
}

std::int32_t RandomGenerator::Rnd(std::int32_t n) {
  RandomSource& source = Current();
  if (n <= 0) {
    // Keep the built-in sequence in step; a scripted source is not asked for nonsense.
    if (&source == &builtin_) builtin_.Next(n);
    return 0;
  }
  return source.Next(n);
}

void RandomGenerator::Randomize() {
  Current().Reseed(clock_());
}

Clock RandomGenerator::SetClock(Clock clock) {
  if (!clock) clock = RealClock();
  return std::exchange(clock_, std::move(clock));
}

RandomSource* RandomGenerator::SetRandomSource(RandomSource* source) {
  return std::exchange(source_, source);
}

Clock RealClock() {
  return [] {
    auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks);
  };
}

Clock SequenceClock(std::uint32_t seed) {
  // A Weyl sequence run through a 32-bit integer mixer: cheap, fixed, and never repeating
  // within 2^32 calls.
  return [state = seed]() mutable {
    state += 0x9E3779B9u;
    std::uint32_t z = state;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
  };
}

}  // namespace vorn::scene
