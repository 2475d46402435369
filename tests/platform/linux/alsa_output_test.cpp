/*
 * Plays a mixer through AlsaOutput into ALSA's file plugin and checks the samples that arrive on
 * disk. The fixture names its folder after the process id and builds the device string from it.
 * Capture then starts the output, polls the file's size, stops the output and reads the samples
 * back. The last test covers the other path, where Start returns false and Stop is still called,
 * twice.
 */
#include "platform/linux/alsa_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "audio/wav.h"

namespace vorn::linux_host {
namespace {

namespace fs = std::filesystem;

// ALSA's own "file" plugin over "null": what the output plays lands in a raw file.
class AlsaFileCapture : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vorn_alsa_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    raw_ = dir_ / "out.raw";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Device() const { return "file:FILE=" + raw_.string() + ",FORMAT=raw"; }

  // Runs the output until the file holds `bytes` or a generous bound has passed.
  std::vector<std::int16_t> Capture(audio::Mixer& mixer, std::size_t bytes) {
    AlsaOutput output(Device());
    EXPECT_TRUE(output.Start(mixer));
    // At 10 ms a round, 500 rounds bound the wait at about five seconds. Running out is not an
    // error here; the tests judge what was written.
    for (int i = 0; i < 500; ++i) {
      std::error_code ec;
      if (fs::exists(raw_, ec) && fs::file_size(raw_, ec) >= bytes) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    output.Stop();
    std::ifstream in(raw_, std::ios::binary);
    std::vector<std::int16_t> samples(bytes / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(bytes));
    // A file shorter than asked for leaves a short vector, not a tail of zeros that would look
    // like silence.
    samples.resize(static_cast<std::size_t>(in.gcount()) / 2);
    return samples;
  }

  fs::path dir_;
  fs::path raw_;
};

bool AnyNonZero(const std::vector<std::int16_t>& samples) {
  for (std::int16_t s : samples) {
    if (s != 0) return true;
  }
  return false;
}

TEST_F(AlsaFileCapture, APlayingSoundReachesTheDevice) {
  audio::Mixer mixer;
  auto tone = std::make_shared<audio::Pcm>();
  tone->sample_rate = 44100;
  tone->samples.assign(44100, 8000);  // one second of a constant level
  mixer.SetSound(0, tone);
  mixer.Play(0);
  const auto samples = Capture(mixer, 16384);
  ASSERT_FALSE(samples.empty());
  EXPECT_TRUE(AnyNonZero(samples));
}

TEST_F(AlsaFileCapture, NothingPlayingIsSilence) {
  audio::Mixer mixer;
  const auto samples = Capture(mixer, 16384);
  // AnyNonZero is also false for no samples, so without this a device that wrote nothing would
  // pass as silent.
  ASSERT_FALSE(samples.empty());
  EXPECT_FALSE(AnyNonZero(samples));
}

TEST(AlsaOutput, ADeviceThatCannotBeOpenedRefusesToStartAndStopsSafely) {
  audio::Mixer mixer;
  AlsaOutput output("vorn_no_such_device");
  EXPECT_FALSE(output.Start(mixer));
  output.Stop();
  output.Stop();
}

}  // namespace
}  // namespace vorn::linux_host
