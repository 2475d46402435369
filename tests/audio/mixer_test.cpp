#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "audio/capture_output.h"

namespace vorn::audio {
namespace {

std::shared_ptr<const Pcm> Sound(int rate, std::vector<std::int16_t> samples) {
  return std::make_shared<const Pcm>(Pcm{rate, std::move(samples)});
}

std::shared_ptr<const Pcm> Constant(int rate, int length, std::int16_t value) {
  return Sound(rate, std::vector<std::int16_t>(length, value));
}

// The left channel of a capture, after checking that the right one carries the same.
std::vector<int> Left(const std::vector<std::int16_t>& stereo) {
  std::vector<int> left;
  for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
    EXPECT_EQ(stereo[i], stereo[i + 1]) << "frame " << i / 2;
    left.push_back(stereo[i]);
  }
  return left;
}

class MixerTest : public testing::Test {
 protected:
  MixerTest() { output.Start(mixer); }

  std::vector<int> Hear(int frames) { return Left(output.Capture(frames)); }

  Mixer mixer;
  CaptureOutput output;
};

TEST_F(MixerTest, SilentWithoutVoices) {
  const std::vector<int> heard = Hear(300);
  ASSERT_EQ(heard.size(), 300u);
  EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](int s) { return s == 0; }));
}

TEST_F(MixerTest, PlaysSamplesAtTheOutputRateUnchanged) {
  mixer.SetSound(0, Sound(44100, {100, -200, 3000, -4000, 20000}));
  mixer.Play(0);
  // At the output rate every frame lands on a sample; after the last one the voice ends.
  EXPECT_EQ(Hear(8), (std::vector<int>{100, -200, 3000, -4000, 20000, 0, 0, 0}));
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(MixerTest, InterpolatesALowerRateLinearly) {
  mixer.SetSound(3, Sound(11025, {0, 4000, -4000}));
  mixer.Play(3);
  EXPECT_EQ(Hear(13), (std::vector<int>{0, 1000, 2000, 3000, 4000, 2000, 0, -2000, -4000, -3000,
                                        -2000, -1000, 0}));
}

TEST_F(MixerTest, ASecondPlayOverlapsTheFirstInsteadOfCuttingIt) {
  mixer.SetSound(0, Constant(44100, 1000, 5000));
  mixer.Play(0);
  EXPECT_EQ(Hear(500), std::vector<int>(500, 5000));
  mixer.Play(0);
  EXPECT_EQ(mixer.ActiveVoices(), 2);
  EXPECT_EQ(Hear(500), std::vector<int>(500, 10000));
  // The first copy has ended on its own; the second plays its second half.
  EXPECT_EQ(Hear(500), std::vector<int>(500, 5000));
  EXPECT_EQ(Hear(10), std::vector<int>(10, 0));
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(MixerTest, DifferentSoundsSum) {
  mixer.SetSound(0, Constant(11025, 100, 1000));
  mixer.SetSound(1, Constant(22050, 100, -300));
  mixer.Play(0);
  mixer.Play(1);
  EXPECT_EQ(Hear(4), std::vector<int>(4, 700));
}

struct VolumeCase {
  int centibels;
  double factor;
};

class MixerVolume : public MixerTest, public testing::WithParamInterface<VolumeCase> {};

TEST_P(MixerVolume, ScalesTheAmplitude) {
  mixer.SetSound(2, Constant(44100, 100, 20000));
  mixer.SetVolume(2, GetParam().centibels);
  mixer.Play(2);
  const std::vector<int> heard = Hear(10);
  for (int s : heard) EXPECT_NEAR(s, 20000 * GetParam().factor, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Table, MixerVolume,
                         testing::Values(VolumeCase{0, 1.0}, VolumeCase{-2000, 0.1},
                                         VolumeCase{-1200, 0.251189}, VolumeCase{-600, 0.501187},
                                         VolumeCase{500, 1.0}, VolumeCase{-10000, 0.0},
                                         VolumeCase{-20000, 0.0}));

TEST_F(MixerTest, VolumeChangeReachesAVoiceAlreadyPlaying) {
  mixer.SetSound(0, Constant(44100, 100, 20000));
  mixer.Play(0);
  EXPECT_EQ(Hear(1), std::vector<int>{20000});
  mixer.SetVolume(0, -2000);
  EXPECT_EQ(Hear(1), std::vector<int>{2000});
}

TEST_F(MixerTest, ResamplingKeepsLengthAndPitch) {
  // One second of a 441 Hz sine at 11025 Hz: 882 sign changes at any rate.
  std::vector<std::int16_t> sine(11025);
  for (std::size_t i = 0; i < sine.size(); ++i) {
    sine[i] = static_cast<std::int16_t>(
        std::lround(10000 * std::sin(2 * std::numbers::pi * 441.0 * (i + 0.5) / 11025.0)));
  }
  mixer.SetSound(0, Sound(11025, sine));
  mixer.Play(0);
  const std::vector<int> heard = Hear(50000);
  const auto last = std::find_if(heard.rbegin(), heard.rend(), [](int s) { return s != 0; });
  const long long length = heard.rend() - last;
  EXPECT_NEAR(length, 44100, 4);
  int crossings = 0;
  for (long long i = 1; i < length; ++i) crossings += (heard[i - 1] < 0) != (heard[i] < 0);
  EXPECT_NEAR(crossings, 882, 2);
  const int peak = *std::max_element(heard.begin(), heard.end());
  EXPECT_NEAR(peak, 10000, 50);
}

TEST_F(MixerTest, ManyLoudVoicesSaturateWithoutWrapping) {
  mixer.SetSound(0, Constant(44100, 200, 30000));
  mixer.SetSound(1, Constant(44100, 200, -30000));
  for (int i = 0; i < 20; ++i) mixer.Play(0);
  std::vector<int> heard = Hear(10);
  for (int s : heard) {
    EXPECT_GT(s, 32000);
    EXPECT_LE(s, 32767);
  }
  mixer.StopAll();
  for (int i = 0; i < 20; ++i) mixer.Play(1);
  heard = Hear(10);
  for (int s : heard) {
    EXPECT_LT(s, -32000);
    EXPECT_GE(s, -32768);
  }
}

TEST_F(MixerTest, LimiterIsTransparentBelowTheKneeAndMonotonicAbove) {
  mixer.SetSound(0, Constant(44100, 100, 12000));
  mixer.Play(0);
  EXPECT_EQ(Hear(1), std::vector<int>{12000});  // one voice: untouched
  mixer.Play(0);
  const int two = Hear(1)[0];  // 24000: still below the knee
  EXPECT_EQ(two, 24000);
  mixer.Play(0);
  const int three = Hear(1)[0];  // 36000 asked: bent below full scale
  EXPECT_GT(three, two);
  EXPECT_LT(three, 32767);
}

TEST_F(MixerTest, AThousandPlaysAllSoundTogetherToTheirEnd) {
  // More than the scene can start within its longest sound, and far more than a fixed
  // pool of 64 voices: the first play must still sound when the last one starts.
  constexpr int kPlays = 1000;
  mixer.SetSound(0, Constant(44100, 400, 3));
  mixer.SetSound(1, Constant(44100, 300, 1));
  mixer.Play(0);
  EXPECT_EQ(Hear(10), std::vector<int>(10, 3));
  for (int i = 1; i < kPlays; ++i) mixer.Play(1);
  EXPECT_EQ(mixer.ActiveVoices(), kPlays);
  EXPECT_EQ(mixer.PeakVoices(), kPlays);
  EXPECT_EQ(Hear(300), std::vector<int>(300, 3 + (kPlays - 1)));
  // The later plays have ended; the first one plays its last 90 samples alone.
  EXPECT_EQ(Hear(90), std::vector<int>(90, 3));
  EXPECT_EQ(Hear(1), std::vector<int>{0});
  // Finished voices are reused: a new round starts no further voices.
  for (int i = 0; i < kPlays; ++i) mixer.Play(1);
  EXPECT_EQ(mixer.PeakVoices(), kPlays);
  EXPECT_EQ(Hear(1), std::vector<int>{kPlays});
}

TEST_F(MixerTest, OnlyBeyondTheMemoryCeilingTheOldestVoiceGivesWay) {
  mixer.SetSound(0, Constant(44100, 1000, 1));
  mixer.SetSound(1, Constant(44100, 1000, 2));
  mixer.SetSound(2, Constant(44100, 1000, 1000));
  mixer.Play(0);  // the oldest
  for (int i = 0; i < Mixer::kMaxVoices - 1; ++i) mixer.Play(1);
  EXPECT_EQ(Hear(1), std::vector<int>{1 + 2 * (Mixer::kMaxVoices - 1)});
  mixer.Play(2);  // one too many: replaces the first voice, not the new one
  EXPECT_EQ(mixer.ActiveVoices(), Mixer::kMaxVoices);
  EXPECT_EQ(mixer.PeakVoices(), Mixer::kMaxVoices);
  EXPECT_EQ(Hear(1), std::vector<int>{1000 + 2 * (Mixer::kMaxVoices - 1)});
}

TEST_F(MixerTest, EmptyOrMissingSlotsAndBadIndexesAreIgnored) {
  mixer.SetSound(0, Sound(11025, {}));
  mixer.Play(0);
  mixer.Play(1);
  mixer.Play(-1);
  mixer.Play(Mixer::kSlotCount);
  mixer.SetSound(Mixer::kSlotCount, Constant(11025, 10, 1));
  mixer.SetVolume(-1, -100);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  EXPECT_EQ(Hear(5), std::vector<int>(5, 0));
}

TEST_F(MixerTest, ReplacingASoundLetsPlayingVoicesFinish) {
  mixer.SetSound(0, Constant(44100, 100, 700));
  mixer.Play(0);
  mixer.SetSound(0, nullptr);
  mixer.Play(0);  // empty now: nothing new starts
  EXPECT_EQ(Hear(3), std::vector<int>(3, 700));
}

TEST(MixerThreads, PlaysFromTheMainThreadWhileAnotherThreadRenders) {
  Mixer mixer;
  mixer.SetSound(0, Constant(44100, 44100 * 10, 10));
  std::thread audio([&mixer] {
    std::vector<std::int16_t> block(2 * 441);
    for (int i = 0; i < 100; ++i) mixer.Render(block.data(), 441);  // one second in all
  });
  for (int i = 0; i < 50; ++i) mixer.Play(0);
  audio.join();
  // No play was lost and no voice ended early: all fifty sound together now.
  EXPECT_EQ(mixer.ActiveVoices(), 50);
  std::vector<std::int16_t> frame(2);
  mixer.Render(frame.data(), 1);
  EXPECT_EQ(frame[0], 500);
}

}  // namespace
}  // namespace vorn::audio
