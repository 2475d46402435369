/*
 * Tests SoundList against a Mixer that each test attaches itself, with no SoundDevice between
 * them. A valid play is reported through on_play whether or not a mixer is attached, and only an
 * attached mixer turns it into a voice. The tests therefore watch two sides: the items collected
 * in played and the samples captured from the output. The fixture starts the output on the mixer
 * at once but leaves the list detached.
 */
#include "audio/sound_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/capture_output.h"
#include "audio/mixer.h"
#include "audio/wav_bytes.h"

namespace vorn::audio {
namespace {

using testing_support::MakeWav;

std::vector<int> Left(const std::vector<std::int16_t>& stereo) {
  std::vector<int> left;
  // Left samples sit at the even positions, so {1, 1, 2, 2} gives {1, 2}.
  for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
  return left;
}

// A list whose item i is a constant 1000 * (i + 1) for 100 samples at 44100 Hz, so
// what sounds tells which items play.
class SoundListTest : public testing::Test {
 protected:
  SoundListTest() {
    for (int i = 0; i < SoundList::kItemCount; ++i) {
      EXPECT_TRUE(list.Load(
          i, MakeWav(44100, 16,
                     std::vector<std::int16_t>(100, static_cast<std::int16_t>(1000 * (i + 1))))));
    }
    list.on_play = [this](int item) { played.push_back(item); };
    output.Start(mixer);
  }

  std::vector<int> Hear(int frames) { return Left(output.Capture(frames)); }

  SoundList list;
  Mixer mixer;
  CaptureOutput output;
  std::vector<int> played;
};

TEST_F(SoundListTest, PlaysWithoutADeviceAreSilentButReported) {
  EXPECT_FALSE(list.DeviceRunning());
  list.Play(4);
  list.Play(4);
  list.Play(0);
  EXPECT_EQ(played, (std::vector<int>{4, 4, 0}));
  list.AttachMixer(&mixer);  // a device appearing later does not replay the past
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  EXPECT_EQ(Hear(3), std::vector<int>(3, 0));
}

TEST_F(SoundListTest, PlaysThroughTheAttachedMixer) {
  list.AttachMixer(&mixer);
  EXPECT_TRUE(list.DeviceRunning());
  list.Play(4);
  list.Play(4);  // two hits in one frame: two overlapping copies
  list.Play(8);
  EXPECT_EQ(played, (std::vector<int>{4, 4, 8}));
  // The sum is 19000, below the 24000 that the mixer tests show passing unchanged.
  EXPECT_EQ(Hear(2), std::vector<int>(2, 5000 + 5000 + 9000));
}

TEST_F(SoundListTest, VolumesSetBeforeAttachingReachTheMixer) {
  list.SetVolume(7, -2000);
  list.SetVolume(6, -1200);
  list.AttachMixer(&mixer);
  list.Play(7);
  // Item 7 holds 8000, and -2000 centibels is a factor of 0.1.
  EXPECT_EQ(Hear(1), std::vector<int>{800});
  // Ends item 7's voice, which would otherwise add to item 6.
  mixer.StopAll();
  list.Play(6);
  EXPECT_NEAR(Hear(1)[0], 7000 * 0.251189, 1.0);
}

TEST_F(SoundListTest, VolumeIsStoredWithinRange) {
  list.SetVolume(7, -2000);
  list.SetVolume(6, -1200);
  list.SetVolume(1, 300);
  list.SetVolume(2, -30000);
  list.SetVolume(9, -500);
  list.SetVolume(-1, -500);
  EXPECT_EQ(list.Volume(7), -2000);
  EXPECT_EQ(list.Volume(6), -1200);
  // Values above 0 are stored as 0, and those below the minimum as the minimum.
  EXPECT_EQ(list.Volume(1), 0);
  EXPECT_EQ(list.Volume(2), SoundList::kMinVolume);
  // Item 0 was never set, so this shows that the calls for items 9 and -1 did not land on it.
  EXPECT_EQ(list.Volume(0), 0);
  EXPECT_EQ(list.Volume(9), 0);
  EXPECT_EQ(list.Volume(-1), 0);
}

TEST_F(SoundListTest, OutOfRangeItemsAreIgnored) {
  list.AttachMixer(&mixer);
  list.Play(-1);
  list.Play(SoundList::kItemCount);
  // An item out of range is not even reported, unlike a valid item that has no sound.
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  EXPECT_FALSE(list.Load(SoundList::kItemCount, MakeWav(11025, 8, {0})));
}

TEST_F(SoundListTest, AnUnreadableFileLeavesItsItemSilent) {
  list.AttachMixer(&mixer);
  const std::vector<std::uint8_t> junk = {'R', 'I', 'F', 'F', 0, 0};
  EXPECT_FALSE(list.Load(2, junk));
  list.Play(2);
  EXPECT_EQ(played, std::vector<int>{2});
  // The fixture had loaded 3000 here, so silence shows that a failed load also drops the earlier
  // sound.
  EXPECT_EQ(Hear(2), std::vector<int>(2, 0));
}

TEST_F(SoundListTest, ReloadingWhileAttachedReplacesTheSound) {
  list.AttachMixer(&mixer);
  // 2560 is a multiple of 256, so it survives the 8-bit format exactly and differs from the
  // fixture's 4000.
  EXPECT_TRUE(list.Load(3, MakeWav(11025, 8, {256 * 10, 256 * 10})));
  list.Play(3);
  EXPECT_EQ(Hear(1), std::vector<int>{2560});
}

TEST_F(SoundListTest, DetachingSilencesFurtherPlays) {
  list.AttachMixer(&mixer);
  list.AttachMixer(nullptr);
  EXPECT_FALSE(list.DeviceRunning());
  list.Play(1);
  EXPECT_EQ(played, std::vector<int>{1});
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

}  // namespace
}  // namespace vorn::audio
