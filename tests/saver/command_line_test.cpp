/*
 * Checks how the argument list becomes a mode, a parent window and an owner window, and what
 * RunFor then makes of these values. Most of it is one table, with each row passed through
 * ParseCommandLine and its result through RunFor. The foreground window comes from a callback, so
 * the tests need no window system and can count how often it is asked for.
 */
#include "saver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::saver {
namespace {

// Differs from 0 and from the window numbers in the arguments, so an owner of 777 can only have
// come from the query.
constexpr WindowHandle kForeground = 777;

struct Case {
  std::vector<std::string> args;
  SaverMode mode;
  WindowHandle parent;
  WindowHandle owner;
  ModeRun run;
};

TEST(CommandLineTest, EdgeCasesGiveModeWindowsAndRun) {
  using enum SaverMode;
  // The second character of the first argument decides, in either case: C, P or A, and anything
  // else is full screen. The parent is read from the second argument alone, so "/p:1234" gives 0.
  // Numbers may be decimal or hexadecimal after 0x or $: 4D2 is 4 * 256 + 13 * 16 + 2 = 1234. Text
  // that is not wholly a number gives 0, not its leading digits, and preview or password change
  // with parent 0 runs nothing.
  const Case cases[] = {
      {{}, ConfigAlone, 0, 0, ModeRun::Configuration},
      {{"/s"}, FullScreen, 0, kForeground, ModeRun::FullScreen},
      {{"/S"}, FullScreen, 0, kForeground, ModeRun::FullScreen},
      {{"-s"}, FullScreen, 0, kForeground, ModeRun::FullScreen},
      {{"xs"}, FullScreen, 0, kForeground, ModeRun::FullScreen},
      {{"/q"}, FullScreen, 0, kForeground, ModeRun::FullScreen},
      {{"//s"}, FullScreen, 0, kForeground, ModeRun::FullScreen},
      {{"/s", "1234"}, FullScreen, 0, kForeground, ModeRun::FullScreen},
      // One character leaves nothing to decide by: full screen.
      {{"s"}, FullScreen, 0, kForeground, ModeRun::FullScreen},
      {{"/"}, FullScreen, 0, kForeground, ModeRun::FullScreen},
      {{""}, FullScreen, 0, kForeground, ModeRun::FullScreen},
      {{"/c"}, ConfigOwned, 0, kForeground, ModeRun::Configuration},
      {{"/C"}, ConfigOwned, 0, kForeground, ModeRun::Configuration},
      {{"/c:1234"}, ConfigOwned, 0, kForeground, ModeRun::Configuration},
      {{"/Config"}, ConfigOwned, 0, kForeground, ModeRun::Configuration},
      {{"/p", "1234"}, Preview, 1234, 0, ModeRun::Preview},
      {{"-P", "1234"}, Preview, 1234, 0, ModeRun::Preview},
      {{"/p:1234"}, Preview, 0, 0, ModeRun::Nothing},
      {{"/p", "abc"}, Preview, 0, 0, ModeRun::Nothing},
      {{"/p", "0x4D2"}, Preview, 1234, 0, ModeRun::Preview},
      {{"/p", "$4D2"}, Preview, 1234, 0, ModeRun::Preview},
      {{"/p", "12ab"}, Preview, 0, 0, ModeRun::Nothing},
      {{"/p", "0"}, Preview, 0, 0, ModeRun::Nothing},
      {{"/p", "-1"}, Preview, -1, 0, ModeRun::Preview},  // widened with its sign
      {{"/p", "1234", "99"}, Preview, 1234, 0, ModeRun::Preview},
      {{"/p"}, Preview, 0, 0, ModeRun::Nothing},
      {{"/Preview", "1234"}, Preview, 1234, 0, ModeRun::Preview},
      {{"/password", "1234"}, Preview, 1234, 0, ModeRun::Preview},
      {{"/a", "1234"}, ChangePassword, 1234, 0, ModeRun::PasswordChange},
      {{"/A", "$10"}, ChangePassword, 16, 0, ModeRun::PasswordChange},
      {{"/a"}, ChangePassword, 0, 0, ModeRun::Nothing},
      {{"/a:1234"}, ChangePassword, 0, 0, ModeRun::Nothing},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The brackets keep an empty argument visible in a failure message: one empty argument shows
    // as [], no arguments as nothing.
    for (const std::string& a : c.args) shown += "[" + a + "]";
    // Reset for each row, as the check below is on the number of queries per parse.
    int queries = 0;
    const LaunchValues got = ParseCommandLine(c.args, [&] {
      ++queries;
      return kForeground;
    });
    EXPECT_EQ(got.SaverMode, c.mode) << shown;
    EXPECT_EQ(got.ParentWindow, c.parent) << shown;
    EXPECT_EQ(got.OwnerWindow, c.owner) << shown;
    EXPECT_EQ(RunFor(got), c.run) << shown;
    // The foreground window is asked for exactly in the modes that keep an owner.
    const bool owned = c.mode == ConfigOwned || c.mode == FullScreen;
    EXPECT_EQ(queries, owned ? 1 : 0) << shown;
  }
}

TEST(CommandLineTest, ModeNumbersAreFixed) {
  // Pins the numeric values, so that reordering the enumerators or inserting one between them
  // fails here.
  EXPECT_EQ(static_cast<int>(SaverMode::ConfigAlone), 1);
  EXPECT_EQ(static_cast<int>(SaverMode::ConfigOwned), 2);
  EXPECT_EQ(static_cast<int>(SaverMode::FullScreen), 3);
  EXPECT_EQ(static_cast<int>(SaverMode::Preview), 4);
  EXPECT_EQ(static_cast<int>(SaverMode::ChangePassword), 5);
}

// In the first case the second byte is A9, so the c behind it is never considered. The literal is
// split before that c because a hexadecimal escape takes in every hex digit that follows it.
TEST(CommandLineTest, OnlyAsciiLettersAreUpperCasedAndOnlyTheSecondByteCounts) {
  const auto no_window = [] { return WindowHandle{0}; };
  // A multi-byte first character loses only its first byte; what follows is no letter.
  EXPECT_EQ(ParseCommandLine({"\xC3\xA9"
                              "c"},
                             no_window)
                .SaverMode,
            SaverMode::FullScreen);
  // A byte above 127 is not upper-cased into anything.
  EXPECT_EQ(ParseCommandLine({"/\xE1"}, no_window).SaverMode, SaverMode::FullScreen);
}

TEST(CommandLineTest, MissingForegroundQueryGivesNoOwner) {
  // A default-constructed query holds no function to ask. The mode must still be decided, with 0
  // as the owner.
  const LaunchValues got = ParseCommandLine({"/c"}, ForegroundWindowQuery{});
  EXPECT_EQ(got.SaverMode, SaverMode::ConfigOwned);
  EXPECT_EQ(got.OwnerWindow, 0);
}

TEST(CommandLineTest, AModeOutsideTheEnumerationRunsNothing) {
  LaunchValues odd;
  odd.SaverMode = static_cast<SaverMode>(9);
  // The parent is not 0, so the result is due to the unknown mode and not to a missing window.
  odd.ParentWindow = 5;
  EXPECT_EQ(RunFor(odd), ModeRun::Nothing);
}

}  // namespace
}  // namespace vorn::saver
