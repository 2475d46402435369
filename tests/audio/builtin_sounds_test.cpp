// The nine committed sounds decode with this program's own reader and have the formats,
// lengths and levels the game was tuned for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/wav.h"

namespace vorn::audio {
namespace {

struct SoundCase {
  const char* file;
  int rate;
  int bits;
  double seconds;
};

class BuiltinSound : public testing::TestWithParam<SoundCase> {};

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_P(BuiltinSound, HasItsFormatLengthAndLevel) {
  const SoundCase& c = GetParam();
  const std::vector<std::uint8_t> bytes = ReadFile(std::string(VORN_ASSET_DIR) + "/" + c.file);
  ASSERT_GT(bytes.size(), 44u) << c.file;
  // Bits per sample sit at byte 34 of a plain 44-byte-header file, as the generator writes.
  EXPECT_EQ(bytes[34], c.bits);

  const WavResult wav = ReadWav(bytes);
  ASSERT_TRUE(wav.ok()) << wav.error();
  EXPECT_EQ(wav.value().sample_rate, c.rate);
  const double seconds = static_cast<double>(wav.value().samples.size()) / c.rate;
  EXPECT_NEAR(seconds, c.seconds, 0.02 * c.seconds);

  // Peak about -3 dBFS: loud enough, with room for a few copies to overlap.
  const auto [lo, hi] = std::minmax_element(wav.value().samples.begin(), wav.value().samples.end());
  const int peak = std::max(-static_cast<int>(*lo), static_cast<int>(*hi));
  EXPECT_GT(peak, 20000);
  EXPECT_LT(peak, 26000);
  // Starts and ends at silence, so no copy clicks in or out.
  EXPECT_LE(std::abs(wav.value().samples.front()), 512);
  EXPECT_LE(std::abs(wav.value().samples.back()), 512);
}

INSTANTIATE_TEST_SUITE_P(Items, BuiltinSound,
                         testing::Values(SoundCase{"_bip.wav", 11025, 16, 1.10},
                                         SoundCase{"Heal.wav", 11025, 16, 3.02},
                                         SoundCase{"Arc_elec.wav", 11025, 16, 2.46},
                                         SoundCase{"Bldexpl1.wav", 11025, 8, 3.16},
                                         SoundCase{"fragment_hit.wav", 11025, 8, 1.00},
                                         SoundCase{"Herobrk.wav", 11025, 8, 0.76},
                                         SoundCase{"Sawdown.wav", 11025, 8, 1.35},
                                         SoundCase{"Sawup.wav", 22050, 8, 0.89},
                                         SoundCase{"Stunned.wav", 22050, 16, 1.92}));

}  // namespace
}  // namespace vorn::audio
