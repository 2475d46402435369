/*
 * Pins down how the X11 command line is split between the launcher and the saver.
 * ParseLaunchOptions sorts the words into a window choice, per-run overrides, warnings and the
 * remaining saver_args. The later tests carry that result further: the overrides are layered over
 * stored settings and read back, and the window choice goes through HackWindow. DescribeSettings
 * is checked on its text alone, by searching for fragments.
 */
#include "platform/x11/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/x11/run_settings.h"
#include "saver/memory_settings.h"

namespace vorn::x11 {
namespace {

using Args = std::vector<std::string>;

// "-visual" has to take "default" with it; otherwise that word would end up in saver_args beside
// "/s". "-install", "--fps" and the visual are dropped without a warning.
TEST(LaunchOptions, XscreensaverConventionsAreTakenOutBeforeTheSaverCommandLine) {
  const LaunchOptions o = ParseLaunchOptions(
      {"-root", "-install", "--fps", "-visual", "default", "--speed", "7", "/s"});
  EXPECT_TRUE(o.root);
  EXPECT_FALSE(o.window_id);
  EXPECT_EQ(o.overrides.Speed, 7);
  EXPECT_EQ(o.saver_args, Args{"/s"});
  EXPECT_TRUE(o.warnings.empty());
  EXPECT_TRUE(o.hack());
}

TEST(LaunchOptions, WindowIdInEverySpellingOfTheIntegerSyntax) {
  struct Case {
    Args args;
    std::optional<std::uint32_t> id;
  };
  // Hexadecimal may follow "0x" or "$", in either letter case, and decimal works after "=":
  // 4194311 is 0x400007. Zero, a negative number, trailing letters and a missing value give no id.
  const Case cases[] = {
      {{"--window-id", "0x1a00007"}, 0x1a00007u},
      {{"-window-id", "$1A00007"}, 0x1a00007u},
      {{"--window-id=4194311"}, 4194311u},
      {{"--window-id", "12ab"}, std::nullopt},
      {{"--window-id", "0"}, std::nullopt},
      {{"--window-id", "-5"}, std::nullopt},
      {{"--window-id"}, std::nullopt},
  };
  for (const Case& c : cases) {
    const LaunchOptions o = ParseLaunchOptions(c.args);
    EXPECT_EQ(o.window_id, c.id) << c.args.back();
    // A refused id must leave a warning, and an accepted one must leave none.
    EXPECT_EQ(o.warnings.empty(), c.id.has_value()) << c.args.back();
  }
}

TEST(LaunchOptions, SaverLettersAndOtherWordsStayForTheSaver) {
  // One-letter options are the saver's ("-s", "-p"), as are words we do not know.
  const LaunchOptions o = ParseLaunchOptions({"-p", "0x400007", "--sound"});
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments; a
  // one-element Args needs none.
  EXPECT_EQ(o.saver_args, (Args{"-p", "0x400007"}));
  EXPECT_EQ(o.overrides.SB, true);
  // The number after "-p" belongs to the saver, so it does not make this a hack run.
  EXPECT_FALSE(o.hack());
  EXPECT_EQ(ParseLaunchOptions({"/preview", "1234"}).saver_args, (Args{"/preview", "1234"}));
  EXPECT_EQ(ParseLaunchOptions({"-config"}).saver_args, Args{"-config"});
  EXPECT_TRUE(ParseLaunchOptions({}).saver_args.empty());
}

TEST(LaunchOptions, RunSettings) {
  struct Case {
    Args args;
    std::optional<std::int32_t> speed;
    std::optional<bool> sound;
    std::optional<std::int32_t> kind;
    std::optional<std::string> file;
    bool warned;
  };
  // An empty optional means "not overridden", which differs from an override of 0: "--speed 0"
  // must give 0, while "--speed 11" gives nothing and a warning. The accepted speeds end at 0 and
  // 10, and "$A" is read as 10.
  const Case cases[] = {
      {{"--speed", "0"}, 0, {}, {}, {}, false},
      {{"--speed=10"}, 10, {}, {}, {}, false},
      {{"--speed", "$A"}, 10, {}, {}, {}, false},
      {{"--speed", "11"}, {}, {}, {}, {}, true},
      {{"--speed", "-1"}, {}, {}, {}, {}, true},
      {{"--speed", "fast"}, {}, {}, {}, {}, true},
      {{"--sound", "--no-sound"}, {}, false, {}, {}, false},
      {{"-no-sound", "-sound"}, {}, true, {}, {}, false},
      {{"--background", "black"}, {}, {}, 0, {}, false},
      {{"--background", "desktop"}, {}, {}, 1, {}, false},
      {{"--background=default"}, {}, {}, 3, {}, false},
      {{"--background", "/pics/sky.bmp"}, {}, {}, 2, "/pics/sky.bmp", false},
      // The last one wins, and a kind after a file forgets the file.
      {{"--background", "a.bmp", "--background", "black"}, {}, {}, 0, {}, false},
      {{"--background", ""}, {}, {}, {}, {}, true},
      {{"--background"}, {}, {}, {}, {}, true},
  };
  for (const Case& c : cases) {
    const LaunchOptions o = ParseLaunchOptions(c.args);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(o.overrides.Speed, c.speed);
    EXPECT_EQ(o.overrides.SB, c.sound);
    EXPECT_EQ(o.overrides.Type_Scrren, c.kind);
    EXPECT_EQ(o.overrides.NameFile_Background, c.file);
    EXPECT_EQ(!o.warnings.empty(), c.warned);
    // Holds for the refused rows too: "fast" is consumed with its option and not passed on to the
    // saver.
    EXPECT_TRUE(o.saver_args.empty());
  }
}

TEST(LaunchOptions, ZoomOverridesTheStoredChoiceForOneRun) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::int32_t> zoom;
    bool warned;
  };
  // Only the exact lowercase words count. "2" is refused although "fill" yields 2, the same number
  // the settings store.
  const Case cases[] = {
      {{"--zoom", "as-designed"}, 0, false},
      {{"--zoom=sharp"}, 1, false},
      {{"-zoom", "fill"}, 2, false},
      {{"--zoom", "fill", "--zoom", "sharp"}, 1, false},
      {{"--zoom", "Fill"}, {}, true},
      {{"--zoom", "2"}, {}, true},
      {{"--zoom"}, {}, true},
  };
  for (const Case& c : cases) {
    const LaunchOptions o = ParseLaunchOptions(c.args);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(o.overrides.Zoom, c.zoom);
    EXPECT_EQ(!o.warnings.empty(), c.warned);
    EXPECT_TRUE(o.saver_args.empty());
  }

  // The same stored "2" is read through two layers: with no overrides it comes through as 2, with
  // "sharp" on top it reads as 1.
  saver::MemorySettings file;
  file.Set(saver::kSettingsSection, saver::kZoomName, "2");
  OverriddenSettings stored(file, {});
  saver::TRegIniFile plain(stored);
  EXPECT_EQ(saver::ReadZoomSetting(plain), 2);
  OverriddenSettings run(file, ParseLaunchOptions({"--zoom", "sharp"}).overrides);
  saver::TRegIniFile overridden(run);
  EXPECT_EQ(saver::ReadZoomSetting(overridden), 1);
  EXPECT_EQ(file.Get(saver::kSettingsSection, saver::kZoomName), "2");  // the file unchanged
}

// The order of precedence is the window id option, then the string argument if it parses as a
// number, then the root. Null and "garbage" both fall through to the root.
TEST(LaunchOptions, HackWindowChoice) {
  const std::uint32_t root = 0x1e3;
  LaunchOptions root_only = ParseLaunchOptions({"--root"});
  EXPECT_EQ(HackWindow(root_only, nullptr, root), root);
  EXPECT_EQ(HackWindow(root_only, "0x200001", root), 0x200001u);
  EXPECT_EQ(HackWindow(root_only, "garbage", root), root);
  // xscreensaver's settings preview passes both: the given window wins.
  LaunchOptions both = ParseLaunchOptions({"--root", "--window-id", "0x300002"});
  EXPECT_EQ(HackWindow(both, "0x200001", root), 0x300002u);
}

TEST(DescribeSettings, NamesTheFileTheValuesAndTheOptions) {
  const std::string text =
      DescribeSettings("/home/u/.config/vorn/settings.ini", 7, true, 2, "/pics/sky.bmp");
  for (const char* part : {"/home/u/.config/vorn/settings.ini", "speed:      7", "sound:      on",
                           "'/pics/sky.bmp'", "--speed N", "--no-sound", "--background"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  // An empty path stands for having no settings file, and the text then has to give the reason.
  EXPECT_NE(DescribeSettings("", 5, false, 0, "").find("HOME is not set"), std::string::npos);
  EXPECT_NE(DescribeSettings("", 5, false, 0, "", 2).find("zoom:       fill"), std::string::npos);
  EXPECT_NE(text.find("--zoom as-designed|sharp|fill"), std::string::npos);
}

}  // namespace
}  // namespace vorn::x11
