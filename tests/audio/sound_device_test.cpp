/*
 * Checks that a SoundDevice connects a SoundList to an output for as long as it runs. Starting it
 * makes plays on the list audible through the device's mixer, while a failed start, a stop or
 * destruction leaves the list detached. The fixture loads one sound as item 0 and counts reported
 * plays, and each test declares its output before the device so that the device is destroyed
 * first.
 */
#include "audio/sound_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/capture_output.h"
#include "audio/sound_list.h"
#include "audio/wav_bytes.h"
#include "support/null_output.h"

namespace vorn::audio {
namespace {

using testing_support::MakeWav;

class SoundDeviceTest : public testing::Test {
 protected:
  SoundDeviceTest() {
    EXPECT_TRUE(list.Load(0, MakeWav(22050, 16, std::vector<std::int16_t>(100, 3000))));
    list.on_play = [this](int item) { ++plays; };
  }

  SoundList list;
  int plays = 0;
};

TEST_F(SoundDeviceTest, StartedDevicePlaysTheList) {
  CaptureOutput output;
  SoundDevice device(output);
  ASSERT_TRUE(device.Start(list));
  EXPECT_TRUE(device.running());
  EXPECT_TRUE(output.started());
  EXPECT_TRUE(list.DeviceRunning());
  list.Play(0);
  const std::vector<std::int16_t> heard = output.Capture(2);
  // Two stereo frames make four values.
  EXPECT_EQ(heard, (std::vector<std::int16_t>{3000, 3000, 3000, 3000}));
  EXPECT_TRUE(device.Start(list));  // a second start changes nothing
  EXPECT_EQ(output.start_calls(), 1);
}

TEST_F(SoundDeviceTest, FailedStartLeavesTheSceneSilent) {
  CaptureOutput output(/*fail_start=*/true);
  SoundDevice device(output);
  EXPECT_FALSE(device.Start(list));
  EXPECT_FALSE(device.running());
  EXPECT_FALSE(output.started());
  EXPECT_FALSE(list.DeviceRunning());
  list.Play(0);
  // The play is still reported although nothing can sound.
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(device.mixer().ActiveVoices(), 0);
}

TEST_F(SoundDeviceTest, StopDetachesTheListBeforeStoppingTheOutput) {
  CaptureOutput output;
  SoundDevice device(output);
  ASSERT_TRUE(device.Start(list));
  list.Play(0);
  device.Stop();
  EXPECT_FALSE(list.DeviceRunning());
  EXPECT_FALSE(output.started());
  EXPECT_TRUE(output.Capture(4).empty());
  // Stopping also ends the voice that was already playing.
  EXPECT_EQ(device.mixer().ActiveVoices(), 0);
  list.Play(0);
  EXPECT_EQ(device.mixer().ActiveVoices(), 0);
  device.Stop();  // twice is harmless
}

TEST_F(SoundDeviceTest, DestructionDetachesTheList) {
  NullOutput output;
  {
    // The inner block ends the device while the output and the list are still there to be
    // inspected.
    SoundDevice device(output);
    ASSERT_TRUE(device.Start(list));
    EXPECT_TRUE(output.started());
  }
  EXPECT_FALSE(output.started());
  EXPECT_FALSE(list.DeviceRunning());
  list.Play(0);  // must not reach the destroyed mixer
  EXPECT_EQ(plays, 1);
}

}  // namespace
}  // namespace vorn::audio
