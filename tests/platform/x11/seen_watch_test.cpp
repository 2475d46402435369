// Whether the full-screen window is seen: its visibility and the monitor's power state, read
// through a reader the test drives in place of the server's DPMS.
#include "platform/x11/seen_watch.h"

#include <gtest/gtest.h>

namespace vorn::x11 {
namespace {

using std::chrono::milliseconds;

TEST(SeenWatch, CoveredOrAMonitorAsleepIsUnseen) {
  struct Case {
    bool covered;
    MonitorPower power;
    bool seen;
  };
  const Case cases[] = {
      {false, MonitorPower::kOn, true},
      {true, MonitorPower::kOn, false},
      {false, MonitorPower::kStandby, false},
      {false, MonitorPower::kSuspend, false},
      {false, MonitorPower::kOff, false},
      {false, MonitorPower::kUnknown, true},  // no DPMS: Xvfb
      {true, MonitorPower::kUnknown, false},
  };
  for (const Case& c : cases) {
    SeenWatch watch([&] { return c.power; });
    watch.OnVisibility(c.covered);
    EXPECT_EQ(watch.Seen(SeenWatch::Clock::now()), c.seen)
        << "covered " << c.covered << ", power " << static_cast<int>(c.power);
  }
  SeenWatch no_reader(nullptr);
  EXPECT_TRUE(no_reader.Seen(SeenWatch::Clock::now()));
}

// The power state has no event: it is read at most once a poll interval while frames come,
// and while the monitor sleeps the loop is told to look again that often, no sooner.
TEST(SeenWatch, ThePowerStateIsPolledOnceASecond) {
  MonitorPower power = MonitorPower::kOn;
  int reads = 0;
  SeenWatch watch([&] {
    ++reads;
    return power;
  });
  const auto t0 = SeenWatch::Clock::now();
  EXPECT_TRUE(watch.Seen(t0));
  EXPECT_EQ(watch.RecheckMs(), -1);
  power = MonitorPower::kOff;
  for (int ms = 20; ms < 1000; ms += 20) EXPECT_TRUE(watch.Seen(t0 + milliseconds(ms)));
  EXPECT_EQ(reads, 1);
  EXPECT_FALSE(watch.Seen(t0 + SeenWatch::kPowerPoll));
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(watch.RecheckMs(), 1000);
  power = MonitorPower::kOn;
  EXPECT_FALSE(watch.Seen(t0 + SeenWatch::kPowerPoll + milliseconds(500)));
  EXPECT_TRUE(watch.Seen(t0 + 2 * SeenWatch::kPowerPoll));
  EXPECT_EQ(watch.RecheckMs(), -1);
  // Uncovering does not wait for a poll.
  watch.OnVisibility(true);
  EXPECT_FALSE(watch.Seen(t0 + 2 * SeenWatch::kPowerPoll));
  watch.OnVisibility(false);
  EXPECT_TRUE(watch.Seen(t0 + 2 * SeenWatch::kPowerPoll));
}

// A server without DPMS cannot tell, and is not asked again.
TEST(SeenWatch, AServerWithoutDpmsIsAskedOnce) {
  int reads = 0;
  SeenWatch watch([&] {
    ++reads;
    return MonitorPower::kUnknown;
  });
  const auto t0 = SeenWatch::Clock::now();
  for (int s = 0; s < 5; ++s) EXPECT_TRUE(watch.Seen(t0 + s * SeenWatch::kPowerPoll));
  EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace vorn::x11
