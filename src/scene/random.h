#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace vorn::scene {

// The uniform random generator of one scene.
//
// Rnd(n) gives a whole number from 0 to n - 1. Randomize() reseeds the generator from the
// clock; the game does that at fixed moments (a split, a new wave, a restart, ...), so what
// follows a reseed depends only on the clock's value at that moment. The clock is
// injectable: the programs use the real one, tests and the recorder a fixed sequence, which
// makes every run reproducible.
//
// Each scene owns its generator (with its clock and source), so two scenes never draw from
// one sequence; a generator belongs to the thread that steps its scene.

// Where Rnd() gets its numbers: the built-in generator, or a test's scripted source.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Called by Randomize() with the clock's value.
  virtual void Reseed(std::uint32_t seed) = 0;
  // Called by Rnd(n) with n >= 1; must return 0 ... n - 1.
  virtual std::int32_t Next(std::int32_t n) = 0;
};

// The built-in generator: a linear congruential generator, seed := seed * 134775813 + 1
// (modulo 2^32), and rnd(n) := (seed * n) >> 32 taken from the stepped seed. Cheap, and the
// high bits it uses are uniform enough for drifting rocks.
class LcgSource final : public RandomSource {
 public:
  void Reseed(std::uint32_t seed) override { seed_ = seed; }
  std::int32_t Next(std::int32_t n) override;
  std::uint32_t seed() const { return seed_; }

 private:
  std::uint32_t seed_ = 0;
};

// The clock that Randomize() reads: any function that returns 32 bits.
using Clock = std::function<std::uint32_t()>;

// The real clock: the low 32 bits of a high-resolution tick count.
Clock RealClock();

// A clock that yields a fixed sequence of values determined by `seed` alone: two clocks
// made from the same seed give the same values in the same order, and consecutive values
// differ, so the reseeds of one run do not all restart the same sequence.
Clock SequenceClock(std::uint32_t seed);

// A scene's generator: the built-in one, the clock its reseeds read (the real one unless
// another is installed) and, for tests, a scripted source in its place.
class RandomGenerator {
 public:
  // A uniform whole number from 0 to n - 1. For n <= 0 the result is 0 (the generator still
  // steps, so the sequence after it does not depend on such a call being made or not).
  std::int32_t Rnd(std::int32_t n);

  // Reseeds the generator from the clock.
  void Randomize();

  // The seed of the built-in generator, and a way to set it without the clock.
  std::uint32_t Seed() const { return builtin_.seed(); }
  void SetSeed(std::uint32_t seed) { builtin_.Reseed(seed); }

  // Installs a clock and returns the one it replaces. An empty function installs the real
  // clock.
  Clock SetClock(Clock clock);

  // Installs a source for Rnd() and Randomize() (nullptr: the built-in generator) and
  // returns the one it replaces. The source is not owned and must outlive its installation.
  RandomSource* SetRandomSource(RandomSource* source);

 private:
  RandomSource& Current() { return source_ != nullptr ? *source_ : builtin_; }

  LcgSource builtin_;
  Clock clock_ = RealClock();
  RandomSource* source_ = nullptr;
};

// Installs a clock and/or a source into a generator for the life of a scope and puts back
// the previous ones and the seed.
class ScopedRandom {
 public:
  ScopedRandom(RandomGenerator& generator, Clock clock, RandomSource* source = nullptr)
      : generator_(generator),
        saved_seed_(generator.Seed()),
        saved_clock_(generator.SetClock(std::move(clock))),
        saved_source_(generator.SetRandomSource(source)) {}
  ~ScopedRandom() {
    generator_.SetRandomSource(saved_source_);
    generator_.SetClock(std::move(saved_clock_));
    generator_.SetSeed(saved_seed_);
  }
  ScopedRandom(const ScopedRandom&) = delete;
  ScopedRandom& operator=(const ScopedRandom&) = delete;

 private:
  RandomGenerator& generator_;
  std::uint32_t saved_seed_;
  Clock saved_clock_;
  RandomSource* saved_source_;
};

}  // namespace vorn::scene
