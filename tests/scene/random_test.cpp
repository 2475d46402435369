#include "scene/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace vorn::scene {
namespace {

// One generator with a clock that always says 0; the tests speak to it by its own names.
class RandomTest : public ::testing::Test {
 protected:
  RandomTest() : scope_(random_, [] { return 0u; }) {}

  std::int32_t Rnd(std::int32_t n) { return random_.Rnd(n); }
  void Randomize() { random_.Randomize(); }
  std::uint32_t Seed() const { return random_.Seed(); }
  void SetSeed(std::uint32_t seed) { random_.SetSeed(seed); }
  Clock SetClock(Clock clock) { return random_.SetClock(std::move(clock)); }

  RandomGenerator random_;
  ScopedRandom scope_;
};

TEST_F(RandomTest, SeedStepsByTheCongruenceWithWrapAround) {
  struct Case {
    std::uint32_t seed, next;
  };
  // next = seed * 134775813 + 1 modulo 2^32, worked out by hand.
  for (const Case c : {Case{0u, 1u}, Case{1u, 134775814u}, Case{0xFFFFFFFFu, 4160191484u}}) {
    SetSeed(c.seed);
    Rnd(10);
    EXPECT_EQ(Seed(), c.next) << "from seed " << c.seed;
  }
}

TEST_F(RandomTest, DrawTakesTheHighBitsOfTheSteppedSeed) {
  // Seed 1 steps to 134775814; 134775814 * 1000 / 2^32 = 31.38.
  SetSeed(1);
  EXPECT_EQ(Rnd(1000), 31);
  // Seed 0xFFFFFFFF steps to 4160191484; * 400 / 2^32 = 387.44.
  SetSeed(0xFFFFFFFFu);
  EXPECT_EQ(Rnd(400), 387);
}

TEST_F(RandomTest, DrawsStayInRangeAndCoverIt) {
  SetSeed(12345);
  std::array<int, 7> seen{};
  for (int i = 0; i < 7000; ++i) {
    const std::int32_t v = Rnd(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    ++seen[static_cast<std::size_t>(v)];
  }
  for (int count : seen) {
    EXPECT_GT(count, 800);  // about 1000 each
    EXPECT_LT(count, 1200);
  }
}

TEST_F(RandomTest, DegenerateRangesGiveZeroAndStillStep) {
  SetSeed(5);
  EXPECT_EQ(Rnd(1), 0);
  EXPECT_EQ(Rnd(0), 0);
  EXPECT_EQ(Rnd(-3), 0);
  const std::uint32_t after_three = Seed();
  SetSeed(5);
  for (int i = 0; i < 3; ++i) Rnd(10);
  EXPECT_EQ(Seed(), after_three);
}

TEST_F(RandomTest, RandomizeReseedsFromTheInstalledClock) {
  SetClock([] { return 424242u; });
  SetSeed(1);
  Randomize();
  EXPECT_EQ(Seed(), 424242u);
}

TEST_F(RandomTest, SequenceClockIsReproducibleAndMovesOn) {
  Clock a = SequenceClock(99);
  Clock b = SequenceClock(99);
  Clock other = SequenceClock(100);
  std::vector<std::uint32_t> first, second, third;
  for (int i = 0; i < 5; ++i) {
    first.push_back(a());
    second.push_back(b());
    third.push_back(other());
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, third);
  for (std::size_t i = 1; i < first.size(); ++i) EXPECT_NE(first[i], first[i - 1]);
}

TEST_F(RandomTest, SameClockGivesTheSameRun) {
  auto run = [this] {
    SetClock(SequenceClock(3));
    std::vector<std::int32_t> values;
    for (int reseed = 0; reseed < 3; ++reseed) {
      Randomize();
      for (int i = 0; i < 4; ++i) values.push_back(Rnd(800));
    }
    return values;
  };
  const auto first = run();
  EXPECT_EQ(first, run());
  // Each reseed takes a new clock value, so the three blocks differ.
  EXPECT_NE(std::vector<std::int32_t>(first.begin(), first.begin() + 4),
            std::vector<std::int32_t>(first.begin() + 4, first.begin() + 8));
}

TEST_F(RandomTest, InstalledSourceAnswersAndScopeRestores) {
  struct Fixed final : RandomSource {
    std::vector<std::uint32_t> reseeds;
    std::vector<std::int32_t> asked;
    void Reseed(std::uint32_t s) override { reseeds.push_back(s); }
    std::int32_t Next(std::int32_t n) override {
      asked.push_back(n);
      return n - 1;
    }
  } fixed;
  SetSeed(77);
  {
    ScopedRandom scope(
        random_, [] { return 5u; }, &fixed);
    Randomize();
    EXPECT_EQ(Rnd(400), 399);
    EXPECT_EQ(Rnd(0), 0);  // nonsense is not passed on
  }
  EXPECT_EQ(fixed.reseeds, std::vector<std::uint32_t>{5u});
  EXPECT_EQ(fixed.asked, std::vector<std::int32_t>{400});
  // Back to the built-in generator, its seed untouched by the scope.
  EXPECT_EQ(Seed(), 77u);
  Randomize();
  EXPECT_EQ(Seed(), 0u);  // the fixture's clock is back
}

TEST_F(RandomTest, GeneratorsKeepTheirOwnSequences) {
  // Two generators with the same seed and clock, drawn from in turn, give what each gives
  // alone: nothing passes from one to the other.
  auto alone = [](std::uint32_t seed) {
    RandomGenerator g;
    g.SetClock(SequenceClock(seed));
    g.SetSeed(seed);
    std::vector<std::int32_t> values;
    for (int i = 0; i < 6; ++i) {
      if (i == 3) g.Randomize();
      values.push_back(g.Rnd(1000));
    }
    return values;
  };
  RandomGenerator a;
  RandomGenerator b;
  a.SetClock(SequenceClock(1));
  a.SetSeed(1);
  b.SetClock(SequenceClock(2));
  b.SetSeed(2);
  std::vector<std::int32_t> from_a, from_b;
  for (int i = 0; i < 6; ++i) {
    if (i == 3) {
      a.Randomize();
      b.Randomize();
    }
    from_a.push_back(a.Rnd(1000));
    from_b.push_back(b.Rnd(1000));
  }
  EXPECT_EQ(from_a, alone(1));
  EXPECT_EQ(from_b, alone(2));
  EXPECT_NE(from_a, from_b);
  EXPECT_EQ(Seed(), 0u) << "the fixture's generator was never drawn from";
}

}  // namespace
}  // namespace vorn::scene
