#include "platform/linux/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/run_settings.h"
#include "saver/command_line.h"
#include "saver/integer_syntax.h"
#include "saver/memory_settings.h"

namespace vorn::linux_host {
namespace {

using Args = std::vector<std::string>;

TEST(LaunchOptions, XscreensaverSettingsPreviewLine) {
  // What xscreensaver's settings run for the preview: the programs line, the values of
  // vorn.xml, and the preview window appended.
  const LaunchOptions o = ParseLaunchOptions(
      {"--root", "--speed", "7", "--sound", "--background", "default", "--window-id", "0x1a00007"});
  EXPECT_TRUE(o.root);
  EXPECT_EQ(o.window_id, 0x1a00007u);
  EXPECT_EQ(o.overrides.Speed, 7);
  EXPECT_EQ(o.overrides.SB, true);
  EXPECT_EQ(o.overrides.Type_Scrren, 3);
  EXPECT_TRUE(o.saver_args.empty());
  EXPECT_TRUE(o.warnings.empty());
  EXPECT_TRUE(o.hack());
}

// What a command line ends up running: the hack, or the saver's mode from the words left.
enum class Runs { Hack, Nothing, FullScreen, Configuration, Preview, PasswordChange };

Runs WhatRuns(const LaunchOptions& o) {
  if (o.hack()) return Runs::Hack;
  const saver::LaunchValues launch = saver::ParseCommandLine(o.saver_args, [] { return 0; });
  switch (saver::RunFor(launch)) {
    case saver::ModeRun::Nothing:
      return Runs::Nothing;
    case saver::ModeRun::FullScreen:
      return Runs::FullScreen;
    case saver::ModeRun::Configuration:
      return Runs::Configuration;
    case saver::ModeRun::Preview:
      return Runs::Preview;
    case saver::ModeRun::PasswordChange:
      return Runs::PasswordChange;
  }
  return Runs::Nothing;
}

TEST(LaunchOptions, SingleDashWordsKeepTheSaversFirstArgumentRule) {
  // Only two-dash options and xscreensaver's classic "-root" and "-window-id" are ours; any
  // other first word counts by its second character, as the saver reads it.
  struct Case {
    Args args;
    Runs runs;
    std::optional<std::int32_t> speed;
    std::optional<bool> sound;
  };
  const Case cases[] = {
      {{"-sound"}, Runs::FullScreen, {}, {}},
      {{"-no-sound"}, Runs::FullScreen, {}, {}},
      {{"-speed", "7"}, Runs::FullScreen, {}, {}},
      {{"-background", "black"}, Runs::FullScreen, {}, {}},
      {{"-display", ":0"}, Runs::FullScreen, {}, {}},
      {{"-install"}, Runs::FullScreen, {}, {}},
      {{"--fps"}, Runs::FullScreen, {}, {}},
      {{"-s", "--speed", "3"}, Runs::FullScreen, 3, {}},
      {{"--no-sound", "/s"}, Runs::FullScreen, {}, false},
      {{"-c"}, Runs::Configuration, {}, {}},
      {{"-config", "--sound"}, Runs::Configuration, {}, true},
      {{"--speed=9"}, Runs::Configuration, 9, {}},
      {{}, Runs::Configuration, {}, {}},
      {{"-p", "0x400007", "--sound"}, Runs::Preview, {}, true},
      {{"/preview", "1234"}, Runs::Preview, {}, {}},
      {{"-password", "1234"}, Runs::Preview, {}, {}},
      {{"-p"}, Runs::Nothing, {}, {}},
      {{"-a", "1234"}, Runs::PasswordChange, {}, {}},
      {{"-root"}, Runs::Hack, {}, {}},
      {{"--root", "-sound"}, Runs::Hack, {}, {}},
      {{"-window-id", "0x1a00007", "--sound"}, Runs::Hack, {}, true},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const LaunchOptions o = ParseLaunchOptions(c.args);
    EXPECT_EQ(WhatRuns(o), c.runs);
    EXPECT_EQ(o.overrides.Speed, c.speed);
    EXPECT_EQ(o.overrides.SB, c.sound);
    EXPECT_FALSE(o.overrides.Type_Scrren);
    EXPECT_TRUE(o.warnings.empty());
  }
}

TEST(LaunchOptions, WindowIdInEverySpellingOfTheIntegerSyntax) {
  struct Case {
    Args args;
    std::optional<std::uint32_t> id;
  };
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
    EXPECT_EQ(o.warnings.empty(), c.id.has_value()) << c.args.back();
  }
}

TEST(LaunchOptions, SaverLettersAndOtherWordsStayForTheSaver) {
  // One-letter options are the saver's ("-s", "-p"), as are words we do not know.
  const LaunchOptions o = ParseLaunchOptions({"-p", "0x400007", "--sound"});
  EXPECT_EQ(o.saver_args, (Args{"-p", "0x400007"}));
  EXPECT_EQ(o.overrides.SB, true);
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
  const Case cases[] = {
      {{"--speed", "0"}, 0, {}, {}, {}, false},
      {{"--speed=10"}, 10, {}, {}, {}, false},
      {{"--speed", "$A"}, 10, {}, {}, {}, false},
      {{"--speed", "11"}, {}, {}, {}, {}, true},
      {{"--speed", "-1"}, {}, {}, {}, {}, true},
      {{"--speed", "fast"}, {}, {}, {}, {}, true},
      {{"--sound", "--no-sound"}, {}, false, {}, {}, false},
      {{"--no-sound", "--sound"}, {}, true, {}, {}, false},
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
    EXPECT_TRUE(o.saver_args.empty());
  }
}

TEST(LaunchOptions, BackendAndOutput) {
  struct Case {
    Args args;
    std::optional<Backend> backend;
    std::optional<std::string> output;
    bool warned;
  };
  const Case cases[] = {
      {{"/s", "--backend", "wayland"}, Backend::Wayland, {}, false},
      {{"/s", "--backend=x11"}, Backend::X11, {}, false},
      {{"/s", "--backend", "X11"}, {}, {}, true},
      {{"/s", "--backend"}, {}, {}, true},
      {{"/s", "--output", "HDMI-A-1"}, {}, "HDMI-A-1", false},
      {{"/s", "--output="}, {}, {}, true},
      {{"/s", "--output", "DP-1", "--backend", "wayland"}, Backend::Wayland, "DP-1", false},
  };
  for (const Case& c : cases) {
    const LaunchOptions o = ParseLaunchOptions(c.args);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(o.backend, c.backend);
    EXPECT_EQ(o.output, c.output);
    EXPECT_EQ(!o.warnings.empty(), c.warned);
    EXPECT_EQ(o.saver_args, Args{"/s"});
  }
}

TEST(LaunchOptions, ZoomOverridesTheStoredChoiceForOneRun) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::int32_t> zoom;
    bool warned;
  };
  const Case cases[] = {
      {{"--zoom", "as-designed"}, 0, false},
      {{"--zoom=sharp"}, 1, false},
      {{"--zoom=fill"}, 2, false},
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

// The settings description that xscreensaver's settings turn into a command line.
std::string VornXml() {
  std::ifstream file(VORN_XML_PATH);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The value of attribute `name` in the element text `element`, or nullopt.
std::optional<std::string> Attribute(const std::string& element, const std::string& name) {
  const std::regex pattern("\\s" + name + "=\"([^\"]*)\"");
  std::smatch match;
  if (!std::regex_search(element, match, pattern)) return std::nullopt;
  return match[1].str();
}

Args Words(const std::string& text) {
  std::istringstream in(text);
  Args words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(VornXml, EveryChoiceOfTheSettingsPassesItsOwnValue) {
  const std::string xml = VornXml();
  ASSERT_FALSE(xml.empty()) << VORN_XML_PATH;

  // The background and the zoom: each choice names its value, so the settings file never
  // decides behind a choice the user made.
  const std::regex option_pattern("<option\\s[^>]*>");
  std::map<std::string, std::int32_t> kinds;
  std::map<std::string, std::int32_t> zooms;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), option_pattern);
       it != std::sregex_iterator(); ++it) {
    const std::string element = it->str();
    const std::string id = Attribute(element, "id").value_or("?");
    const std::optional<std::string> arg = Attribute(element, "arg-set");
    ASSERT_TRUE(arg) << "choice '" << id << "' passes nothing";
    const LaunchOptions o = ParseLaunchOptions(Words(*arg));
    EXPECT_TRUE(o.saver_args.empty() && o.warnings.empty()) << *arg;
    ASSERT_TRUE(o.overrides.Type_Scrren || o.overrides.Zoom) << *arg;
    if (o.overrides.Type_Scrren) kinds[id] = *o.overrides.Type_Scrren;
    if (o.overrides.Zoom) zooms[id] = *o.overrides.Zoom;
  }
  EXPECT_EQ(kinds,
            (std::map<std::string, std::int32_t>{{"black", 0}, {"desktop", 1}, {"default", 3}}));
  EXPECT_EQ(zooms,
            (std::map<std::string, std::int32_t>{{"as-designed", 0}, {"sharp", 1}, {"fill", 2}}));

  // The sound switch: both positions are explicit.
  const std::regex boolean_pattern("<boolean\\s[^>]*>");
  std::smatch boolean;
  ASSERT_TRUE(std::regex_search(xml, boolean, boolean_pattern));
  struct Switch {
    const char* attribute;
    bool sound;
  };
  for (const Switch& position : {Switch{"arg-set", true}, Switch{"arg-unset", false}}) {
    const std::optional<std::string> arg = Attribute(boolean.str(), position.attribute);
    ASSERT_TRUE(arg) << position.attribute;
    const LaunchOptions o = ParseLaunchOptions(Words(*arg));
    EXPECT_EQ(o.overrides.SB, position.sound) << *arg;
    EXPECT_TRUE(o.saver_args.empty() && o.warnings.empty()) << *arg;
  }

  // The speed slider at both ends, and a picture file; with the programs line's --root.
  const std::regex number_pattern("<number\\s[^>]*>");
  std::smatch number;
  ASSERT_TRUE(std::regex_search(xml, number, number_pattern));
  const std::string speed_arg = Attribute(number.str(), "arg").value_or("");
  for (const char* end : {"low", "high"}) {
    const std::string value = Attribute(number.str(), end).value_or("?");
    const std::string arg = std::regex_replace(speed_arg, std::regex("%"), value);
    const LaunchOptions o = ParseLaunchOptions(Words("--root " + arg));
    EXPECT_EQ(o.overrides.Speed, saver::ParseInteger(value)) << arg;
    EXPECT_TRUE(o.hack() && o.saver_args.empty() && o.warnings.empty()) << arg;
  }
  std::smatch file;
  ASSERT_TRUE(std::regex_search(xml, file, std::regex("<file\\s[^>]*>")));
  const std::string file_arg = std::regex_replace(Attribute(file.str(), "arg").value_or(""),
                                                  std::regex("%"), "/pics/sky.bmp");
  const LaunchOptions picture = ParseLaunchOptions(Words("--background default " + file_arg));
  EXPECT_EQ(picture.overrides.Type_Scrren, 2);
  EXPECT_EQ(picture.overrides.NameFile_Background, "/pics/sky.bmp");
}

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
  EXPECT_NE(DescribeSettings("", 5, false, 0, "").find("HOME is not set"), std::string::npos);
  EXPECT_NE(DescribeSettings("", 5, false, 0, "", 2).find("zoom:       fill"), std::string::npos);
  EXPECT_NE(text.find("--zoom as-designed|sharp|fill"), std::string::npos);
}

}  // namespace
}  // namespace vorn::linux_host
