/*
 * Pins down how the Linux program reads its command line and what each launch then does.
 * ParseLaunchOptions sorts the words into flags, overrides for one run, an error, and saver_args,
 * the words left for the saver. WhatRuns and WhatItDoes carry that result on to a mode, AnswerTo
 * to the printed text. Other tests hold the manual pages and vorn.xml against the same parser.
 * OverriddenSettings is checked as a layer that changes what is read but not what is stored, and
 * the idle tests follow the overrides into the watcher's argument list.
 */
#include "platform/linux/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/idle_launch.h"
#include "platform/linux/run_settings.h"
#include "saver/command_line.h"
#include "saver/idle_start.h"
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
  // The word "default" is stored as kind 3.
  EXPECT_EQ(o.overrides.Type_Scrren, 3);
  // Each word was taken as an option or as an option's value, so none is left over for the saver's
  // first-argument rule.
  EXPECT_TRUE(o.saver_args.empty());
  EXPECT_TRUE(o.error.empty());
  EXPECT_TRUE(o.hack());
}

// What a command line ends up running: the hack, or the saver's mode from the words left.
enum class Runs { Hack, Nothing, FullScreen, Configuration, Preview, PasswordChange };

// The hack is asked about first, because it wins over whatever words are left: "--root -sound" is
// a hack although "-sound" alone would mean full screen. Without it, saver_args alone goes through
// the saver's own parser and RunFor.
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
  // Reached only with a value outside the enumerators. The switch has no default, so a compiler
  // that checks enum switches can point out a mode added later.
  return Runs::Nothing;
}

// Every kind of word and what the program does with it: answer and end (help, version, a
// usage error with exit code 2, before any window), or run a mode.
enum class Does {
  Help,
  Version,
  UsageError,
  Hack,
  Nothing,
  FullScreen,
  Configuration,
  Preview,
  PasswordChange
};

// The order of the checks is part of the result. An error comes before help: "--sped 3 --help" has
// already failed at its first word. "--help --sped" is still Help, because the reading ended
// before the unknown word and left no error.
Does WhatItDoes(const Args& args) {
  const LaunchOptions o = ParseLaunchOptions(args);
  if (!o.error.empty()) return Does::UsageError;
  if (o.help) return Does::Help;
  if (o.version) return Does::Version;
  switch (WhatRuns(o)) {
    case Runs::Hack:
      return Does::Hack;
    case Runs::Nothing:
      return Does::Nothing;
    case Runs::FullScreen:
      return Does::FullScreen;
    case Runs::Configuration:
      return Does::Configuration;
    case Runs::Preview:
      return Does::Preview;
    case Runs::PasswordChange:
      return Does::PasswordChange;
  }
  return Does::Nothing;
}

TEST(LaunchOptions, EveryWordAndWhatItDoes) {
  struct Case {
    Args args;
    Does does;
  };
  // In the saver's rows the second character of the first word decides: c, p and a have their own
  // modes, and other characters, or none as in "s", give full screen. So "xs" and "//s" are full
  // screen, and "/password" is a preview because of its p. A preview or password change also needs
  // a window number as the next word, so "/p:1234" and "/p abc" run nothing.
  const Case cases[] = {
      // Linux conventions.
      {{"--help"}, Does::Help},
      {{"--version"}, Does::Version},
      {{"/s", "--help"}, Does::Help},
      {{"--help", "--sped"}, Does::Help},  // read in order: --help ends the reading
      {{"--sped", "3", "--help"}, Does::UsageError},
      {{"--sped", "3"}, Does::UsageError},
      {{"--fps"}, Does::UsageError},
      {{"/s", "--window"}, Does::UsageError},
      {{"--help=yes"}, Does::UsageError},
      {{"--sound=1"}, Does::UsageError},
      {{"--root=1"}, Does::UsageError},
      {{"--speed"}, Does::UsageError},
      {{"/s", "--speed", "11"}, Does::UsageError},
      {{"--speed=fast"}, Does::UsageError},
      {{"--background="}, Does::UsageError},
      {{"--zoom", "big"}, Does::UsageError},
      {{"--window-id", "0"}, Does::UsageError},
      {{"-window-id"}, Does::UsageError},
      {{"--backend", "mir"}, Does::UsageError},
      {{"--output"}, Does::UsageError},
      {{"/s", "--daemonize=yes"}, Does::UsageError},
      // "--" ends the options: what follows is the saver's, even with two dashes.
      {{"--", "--help"}, Does::FullScreen},
      {{"--speed", "3", "--", "/p", "1234"}, Does::Preview},
      {{"--"}, Does::Configuration},
      // The saver's own first-argument rule, as on Windows.
      {{}, Does::Configuration},
      {{"/s"}, Does::FullScreen},
      {{"/S"}, Does::FullScreen},
      {{"-s"}, Does::FullScreen},
      {{"xs"}, Does::FullScreen},
      {{"//s"}, Does::FullScreen},
      {{"/q"}, Does::FullScreen},
      {{"s"}, Does::FullScreen},
      {{"-window"}, Does::FullScreen},
      {{"-sound"}, Does::FullScreen},
      {{"-h"}, Does::FullScreen},
      {{"/c"}, Does::Configuration},
      {{"/c:1234"}, Does::Configuration},
      {{"/Config"}, Does::Configuration},
      {{"/p", "1234"}, Does::Preview},
      {{"/p", "0x4D2"}, Does::Preview},
      {{"/password", "1234"}, Does::Preview},
      {{"/p:1234"}, Does::Nothing},
      {{"/p", "abc"}, Does::Nothing},
      {{"/a", "1234"}, Does::PasswordChange},
      {{"/a"}, Does::Nothing},
      // xscreensaver's command lines: the daemon's programs line, its settings' preview
      // (with the values of vorn.xml), and the classic single-dash spellings.
      {{"--root"}, Does::Hack},
      {{"--root", "--speed", "7", "--background", "black", "--window-id", "0x1a00007"}, Does::Hack},
      {{"-root"}, Does::Hack},
      {{"-window-id", "0x1a00007"}, Does::Hack},
      {{"/s", "--speed", "3", "--zoom=fill", "--backend", "x11"}, Does::FullScreen},
  };
  for (const Case& c : cases) {
    std::string line;
    // Joined only to name the failing row.
    for (const std::string& a : c.args) line += a + " ";
    EXPECT_EQ(WhatItDoes(c.args), c.does) << "vorn " << line;
  }
}

// What AnswerWithoutRunning writes to its two streams, and the exit code it gives.
struct Answer {
  // Without a value, nothing was answered and the program goes on to run a mode.
  std::optional<int> code;
  std::string out;
  std::string err;
};
// AnswerWithoutRunning writes to C streams, so temporary files take the place of stdout and
// stderr. They vanish when closed.
Answer AnswerTo(const Args& args) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Answer answer;
  answer.code = AnswerWithoutRunning(ParseLaunchOptions(args), out, err);
  for (auto [file, text] : {std::pair{out, &answer.out}, std::pair{err, &answer.err}}) {
    // Writing left the position at the end. The rewind is also what the C library requires between
    // writing to a stream and reading from it.
    std::rewind(file);
    // An int and not a char, so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(file)) != EOF;) text->push_back(static_cast<char>(c));
    std::fclose(file);
  }
  return answer;
}

TEST(LaunchOptions, HelpVersionAndErrorsAnswerWithoutRunning) {
  const Answer help = AnswerTo({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.err, "");
  for (const OptionInfo& o : KnownOptions()) {
    // The space after the name keeps an option from being found as the start of a longer one:
    // "--on" would not be satisfied by "--on-idle".
    EXPECT_NE(help.out.find(std::string("  --") + o.name + " "), std::string::npos) << o.name;
  }
  for (const char* mode : {"/s", "/p WINDOW-ID", "/c", "Zoom", "settings.ini"}) {
    EXPECT_NE(help.out.find(mode), std::string::npos) << mode;
  }

  const Answer version = AnswerTo({"--version"});
  EXPECT_EQ(version.code, 0);
  // The whole output is compared, so the version line has to stay alone on stdout, with nothing
  // before or after it.
  EXPECT_EQ(version.out, std::string("vorn ") + VORN_PROJECT_VERSION + "\n");
  EXPECT_EQ(version.err, "");

  // One line that says what is wrong, one that points to --help; nothing on stdout.
  const std::string pointer = "Try 'vorn --help' for more information.\n";
  // Each row holds the words and the first line expected on stderr. The last one shows that the
  // classic "-window-id" is reported under its two-dash name.
  const std::pair<Args, std::string> errors[] = {
      {{"--sped", "3"}, "vorn: unknown option '--sped'\n"},
      {{"/s", "--speed", "11"}, "vorn: --speed: '11' is not 0 ... 10\n"},
      {{"--zoom"}, "vorn: option --zoom needs a value (MODE)\n"},
      {{"--sound=yes"}, "vorn: option --sound takes no value\n"},
      {{"-window-id", "x"}, "vorn: --window-id: 'x' is not a window id\n"},
  };
  for (const auto& [args, line] : errors) {
    const Answer a = AnswerTo(args);
    EXPECT_EQ(a.code, 2) << line;
    EXPECT_EQ(a.err, line + pointer);
    EXPECT_EQ(a.out, "") << line;
  }

  // An ordinary launch gives no exit code, and neither does an empty command line, which opens the
  // configuration.
  EXPECT_EQ(AnswerTo({"/s", "--speed", "3"}).code, std::nullopt);
  EXPECT_EQ(AnswerTo({}).code, std::nullopt);
}

// The manual page's OPTIONS section as plain text, "\-" read as "-".
std::string ManualPageOptions(const char* path) {
  std::ifstream file(path);
  std::string text, line;
  bool in_options = false;
  while (std::getline(file, line)) {
    // Each .SH line sets the flag anew, so the text starts at the heading that contains OPTIONS
    // and ends before the next heading. A file that cannot be opened gives an empty string, which
    // the caller has to check.
    if (line.starts_with(".SH")) in_options = line.find("OPTIONS") != std::string::npos;
    // After the C++ escapes the pattern is a backslash followed by a dash, so "\-\-speed" in the
    // page becomes "--speed" and the option pattern can find it.
    if (in_options) text += std::regex_replace(line, std::regex("\\\\-"), "-") + "\n";
  }
  return text;
}

TEST(ManualPage, NamesEveryOptionThatTheCommandLineAcceptsAndNoOther) {
  const std::string options = ManualPageOptions(VORN_MAN_PAGE);
  ASSERT_FALSE(options.empty()) << VORN_MAN_PAGE;
  std::set<std::string> documented;
  // The group leaves out the two dashes, which makes "--window-id" into "window-id", the form that
  // KnownOptions uses. A bare "--" does not match, since a lower-case letter must follow.
  const std::regex option_pattern("--([a-z][a-z-]*)");
  for (auto it = std::sregex_iterator(options.begin(), options.end(), option_pattern);
       it != std::sregex_iterator(); ++it) {
    // Being a set, it counts an option once however often the section mentions it.
    documented.insert((*it)[1].str());
  }
  std::set<std::string> accepted;
  // Two passes, one for each direction: here, that what is accepted is documented; below, that
  // what is documented is accepted. Either alone would let a removed or a new option slip by.
  for (const OptionInfo& o : KnownOptions()) {
    accepted.insert(o.name);
    EXPECT_TRUE(documented.count(o.name)) << "vorn(6) does not document --" << o.name;
  }
  for (const std::string& name : documented) {
    EXPECT_TRUE(accepted.count(name))
        << "vorn(6) documents --" << name << ", which is not accepted";
  }
}

TEST(ManualPage, BothPagesNameEverySettingsKey) {
  for (const char* page : {VORN_MAN_PAGE, VORN_SETTINGS_MAN_PAGE}) {
    std::ifstream file(page);
    std::stringstream text;
    text << file.rdbuf();
    // Stops at an unreadable page with its path, instead of reporting each key as missing from it.
    ASSERT_FALSE(text.str().empty()) << page;
    // The names come from the constants that the settings code uses, so renaming a key there fails
    // here until both pages follow.
    for (const char* key :
         {saver::kSpeedName, saver::kSoundName, saver::kBackgroundKindName,
          saver::kBackgroundFileName, saver::kBackgroundFolderName, saver::kBmpFileName,
          saver::kBmpFolderName, saver::kZoomName, saver::kIdleMinutesName}) {
      EXPECT_NE(text.str().find(key), std::string::npos) << page << " lacks " << key;
    }
  }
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
  // Empty braces mean that the option was not given. "-speed 7" shows the rule: its second
  // character is s, so it runs full screen and the 7 sets nothing, while "-s --speed 3" runs the
  // same mode with speed 3. In "--no-sound /s" the two-dash word is taken out first, which makes
  // "/s" the saver's first word.
  const Case cases[] = {
      {{"-sound"}, Runs::FullScreen, {}, {}},
      {{"-no-sound"}, Runs::FullScreen, {}, {}},
      {{"-speed", "7"}, Runs::FullScreen, {}, {}},
      {{"-background", "black"}, Runs::FullScreen, {}, {}},
      {{"-display", ":0"}, Runs::FullScreen, {}, {}},
      {{"-install"}, Runs::FullScreen, {}, {}},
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
    // Tests that no background was given, not that its kind is 0: the value is optional, and
    // "black" would fill it with 0.
    EXPECT_FALSE(o.overrides.Type_Scrren);
    EXPECT_EQ(o.error, "");
  }
}

TEST(LaunchOptions, WindowIdInEverySpellingOfTheIntegerSyntax) {
  struct Case {
    Args args;
    std::optional<std::uint32_t> id;
  };
  // Decimal, 0x and $ are all read, so 4194311 is the same number as 0x400007. The whole word must
  // be a number, which rules out "12ab", and zero and negative numbers are refused.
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
    // The error is set exactly when no id came out, so a refused id cannot pass for one that was
    // never given.
    EXPECT_EQ(o.error.empty(), c.id.has_value()) << c.args.back();
  }
}

TEST(LaunchOptions, SaverLettersAndOtherWordsStayForTheSaver) {
  // One-letter options are the saver's ("-s", "-p"), as are words we do not know.
  const LaunchOptions o = ParseLaunchOptions({"-p", "0x400007", "--sound"});
  // The option is taken out from among the saver's words, and the rest keep their order and
  // spelling.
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
  // The background words become kinds: black 0, desktop 1, default 3, and other text is a file
  // name with kind 2. Speed takes 0 to 10 in the integer syntax, so "$A" is 10. A refused value
  // leaves its override unset rather than moving it into the range: 11 does not become 10.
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
    EXPECT_EQ(!o.error.empty(), c.warned);
    // Holds for the rows with an error too: the refused value is not handed on as a saver's word,
    // where it could pick a mode.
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
  // The names are matched by case, so "X11" is refused although "x11" is taken. An output's name
  // is kept as given, but it must not be empty.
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
    EXPECT_EQ(!o.error.empty(), c.warned);
    // "/s" comes first in every row and stays the only word for the saver, whether or not the
    // option after it was accepted.
    EXPECT_EQ(o.saver_args, Args{"/s"});
  }
}

TEST(LaunchOptions, DaemonizeIsAFlagBesideTheSaversWords) {
  EXPECT_TRUE(ParseLaunchOptions({"/s", "--daemonize"}).daemonize);
  EXPECT_TRUE(ParseLaunchOptions({"--daemonize", "-s"}).daemonize);
  EXPECT_FALSE(ParseLaunchOptions({"/s"}).daemonize);
  // After "--" it is the saver's word, as every option is.
  const LaunchOptions late = ParseLaunchOptions({"/s", "--", "--daemonize"});
  EXPECT_FALSE(late.daemonize);
  // The "--" itself is dropped; only the words around it reach the saver.
  EXPECT_EQ(late.saver_args, (Args{"/s", "--daemonize"}));
}

TEST(LaunchOptions, ZoomOverridesTheStoredChoiceForOneRun) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::int32_t> zoom;
    bool warned;
  };
  // The words stand for the stored numbers 0, 1 and 2, but the numbers themselves are not accepted
  // as words, and case matters. Given twice, the last one counts.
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
    EXPECT_EQ(!o.error.empty(), c.warned);
    EXPECT_TRUE(o.saver_args.empty());
  }

  // The same stored value is read through two layers. With no overrides the 2 comes through; with
  // "--zoom sharp" the reader gets 1, and the store beneath still holds 2.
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
  // An unreadable file gives an empty string, so the test asserts on that before it looks for
  // elements.
  std::ifstream file(VORN_XML_PATH);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The value of attribute `name` in the element text `element`, or nullopt.
std::optional<std::string> Attribute(const std::string& element, const std::string& name) {
  // The space in front keeps a name from matching the end of a longer one, such as "label" in
  // "_label", and the equals sign keeps "arg" from matching "arg-set". The name goes into the
  // pattern as it is, so it must hold no characters special to a regex.
  const std::regex pattern("\\s" + name + "=\"([^\"]*)\"");
  std::smatch match;
  if (!std::regex_search(element, match, pattern)) return std::nullopt;
  return match[1].str();
}

// Splits at white space only and knows no quotes, so an argument that contains a space would come
// out as two words.
Args Words(const std::string& text) {
  std::istringstream in(text);
  Args words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// What xscreensaver's settings pass for one choice: its arg-set, or nothing.
struct Choice {
  std::string id;
  std::optional<std::string> arg;
};

// The choices of every <select> in the settings description, in order, by the select's id.
std::map<std::string, std::vector<Choice>> Selects(const std::string& xml) {
  std::map<std::string, std::vector<Choice>> selects;
  // The lazy body ends at the first closing tag; a greedy one would run on to the last and join
  // all selects into one. The class [\s\S] also takes line breaks, which a dot does not.
  const std::regex select_pattern("<select\\s[^>]*>([\\s\\S]*?)</select>");
  const std::regex option_pattern("<option\\s[^>]*>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), select_pattern);
       it != std::sregex_iterator(); ++it) {
    // Cut after the opening tag, so that the id found is the select's own and not one of its
    // options'.
    const std::string head = it->str().substr(0, it->str().find('>') + 1);
    // A named copy, because the inner iterators point into it and need it to live as long as they
    // do.
    const std::string body = (*it)[1].str();
    // Selects that share an id, or that have none and fall under "?", would end up in one entry.
    // The test's count of four notices that.
    std::vector<Choice>& choices = selects[Attribute(head, "id").value_or("?")];
    for (auto o = std::sregex_iterator(body.begin(), body.end(), option_pattern);
         o != std::sregex_iterator(); ++o) {
      choices.push_back({Attribute(o->str(), "id").value_or("?"), Attribute(o->str(), "arg-set")});
    }
  }
  return selects;
}

TEST(VornXml, EveryChoiceStartsAtVornsOwnSettingsAndThenPassesItsValue) {
  const std::string xml = VornXml();
  ASSERT_FALSE(xml.empty()) << VORN_XML_PATH;

  // No slider or switch: xscreensaver always passes a switch's value, and a slider cannot
  // say "not chosen", so either would hide the settings file behind a value nobody picked.
  for (const char* element : {"<number", "<boolean"}) {
    EXPECT_EQ(xml.find(element), std::string::npos) << element;
  }

  const auto selects = Selects(xml);
  ASSERT_EQ(selects.size(), 4u);
  std::map<std::string, std::vector<RunOverrides>> passed;
  for (const auto& [id, choices] : selects) {
    SCOPED_TRACE(id);
    // One choice for the settings file and at least one that sets a value.
    ASSERT_GE(choices.size(), 2u);
    // The first choice, what a fresh xscreensaver shows, passes nothing: the file rules.
    EXPECT_FALSE(choices.front().arg) << choices.front().id;
    for (std::size_t i = 1; i < choices.size(); ++i) {
      ASSERT_TRUE(choices[i].arg) << "choice '" << choices[i].id << "' passes nothing";
      // The choice's argument follows "--root", as on a line that xscreensaver would run, and goes
      // through the real parser. A misspelt option or a value out of range in vorn.xml therefore
      // fails here by name.
      const LaunchOptions o = ParseLaunchOptions(Words("--root " + *choices[i].arg));
      EXPECT_TRUE(o.hack() && o.saver_args.empty() && o.error.empty()) << *choices[i].arg;
      passed[id].push_back(o.overrides);
    }
  }
  // "Vorn's own settings" is the label of every first choice.
  const std::regex own_label("_label=\"[A-Za-z]+: Vorn's own settings\"");
  EXPECT_EQ(std::distance(std::sregex_iterator(xml.begin(), xml.end(), own_label),
                          std::sregex_iterator()),
            4);

  // Every other choice sets exactly its one value, and together they reach every value.
  std::vector<std::int32_t> speeds, kinds, zooms;
  std::vector<bool> sounds;
  // Looking up an id that vorn.xml does not have gives an empty list. The loop then checks
  // nothing, but the comparison with the full list of values below fails.
  for (const RunOverrides& o : passed["speed"]) {
    // The optionals are tested for being set, not for their values, so speed 0 or a sound of false
    // still counts as chosen.
    ASSERT_TRUE(o.Speed && !o.SB && !o.Type_Scrren && !o.Zoom);
    speeds.push_back(*o.Speed);
  }
  for (const RunOverrides& o : passed["sound"]) {
    ASSERT_TRUE(o.SB && !o.Speed && !o.Type_Scrren && !o.Zoom);
    sounds.push_back(*o.SB);
  }
  for (const RunOverrides& o : passed["background"]) {
    ASSERT_TRUE(o.Type_Scrren && !o.Speed && !o.SB && !o.Zoom);
    kinds.push_back(*o.Type_Scrren);
  }
  for (const RunOverrides& o : passed["zoom"]) {
    ASSERT_TRUE(o.Zoom && !o.Speed && !o.SB && !o.Type_Scrren);
    zooms.push_back(*o.Zoom);
  }
  // The lists are compared in the order of the choices in vorn.xml, so moving a choice fails as
  // well as dropping one. Kind 2 is absent from the backgrounds because a picture comes from the
  // separate file element, tested below.
  EXPECT_EQ(speeds, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(sounds, (std::vector<bool>{true, false}));
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{0, 1, 3}));
  EXPECT_EQ(zooms, (std::vector<std::int32_t>{0, 1, 2}));

  // A picture file, when one is named, passes it as the background.
  std::smatch file;
  ASSERT_TRUE(std::regex_search(xml, file, std::regex("<file\\s[^>]*>")));
  // The percent sign in the element's argument marks where the file's name goes. If the argument
  // were missing, the text would stay empty and the kind below would be 3 instead of 2.
  const std::string file_arg = std::regex_replace(Attribute(file.str(), "arg").value_or(""),
                                                  std::regex("%"), "/pics/sky.bmp");
  // The file's argument comes after a background choice and must win over it, as the last
  // --background does.
  const LaunchOptions picture =
      ParseLaunchOptions(Words("--root --background default " + file_arg));
  EXPECT_EQ(picture.overrides.Type_Scrren, 2);
  EXPECT_EQ(picture.overrides.NameFile_Background, "/pics/sky.bmp");
}

TEST(VornXml, TheSettingsFileRulesUntilAChoiceIsPicked) {
  // The file as vorn-settings wrote it.
  saver::MemorySettings file;
  // Stored as text, the way the settings hold their values; ReadDialogSettings turns it into
  // numbers and a flag.
  file.Set(saver::kSettingsSection, saver::kSpeedName, "8");
  file.Set(saver::kSettingsSection, saver::kSoundName, "1");
  file.Set(saver::kSettingsSection, saver::kBackgroundKindName, "3");
  file.Set(saver::kSettingsSection, saver::kZoomName, "2");

  // Every choice at "Vorn's own settings": xscreensaver runs just the programs line.
  OverriddenSettings own(file, ParseLaunchOptions({"--root"}).overrides);
  saver::TRegIniFile own_store(own);
  // "--root" brings no overrides, so all four values have to come from the store unchanged.
  const saver::SaverSettings from_file = saver::ReadDialogSettings(own_store);
  EXPECT_EQ(from_file.Speed, 8);
  EXPECT_TRUE(from_file.SB);
  EXPECT_EQ(from_file.Type_Scrren, 3);
  EXPECT_EQ(from_file.Zoom, 2);

  // A choice picked in xscreensaver's dialog wins for its value only; the file is not touched.
  OverriddenSettings picked(file,
                            ParseLaunchOptions({"--root", "--background", "black"}).overrides);
  saver::TRegIniFile picked_store(picked);
  const saver::SaverSettings mixed = saver::ReadDialogSettings(picked_store);
  // Only this value comes from the command line. Black is kind 0, so an override of zero must
  // count as given and not fall back to the stored 3.
  EXPECT_EQ(mixed.Type_Scrren, 0);
  EXPECT_EQ(mixed.Speed, 8);
  EXPECT_TRUE(mixed.SB);
  EXPECT_EQ(mixed.Zoom, 2);
  EXPECT_EQ(file.Get(saver::kSettingsSection, saver::kBackgroundKindName), "3");
}

TEST(LaunchOptions, HackWindowChoice) {
  const std::uint32_t root = 0x1e3;
  LaunchOptions root_only = ParseLaunchOptions({"--root"});
  // The order of preference is the --window-id option, then the text in the second argument, then
  // the root window. Null or unreadable text falls through to the root, which is why "garbage"
  // gives the same window as no text.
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
  // The spaces belong to the expected text: values are lined up in a column, and changing its
  // width fails here.
  for (const char* part : {"/home/u/.config/vorn/settings.ini", "speed:      7", "sound:      on",
                           "'/pics/sky.bmp'", "--speed N", "--no-sound", "--background"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  // With no path there is no settings file to name, and the text gives the reason instead.
  EXPECT_NE(DescribeSettings("", 5, false, 0, "").find("HOME is not set"), std::string::npos);
  // The last argument is the zoom choice, which the other calls leave at its default; 2 is shown
  // by its word, "fill".
  EXPECT_NE(DescribeSettings("", 5, false, 0, "", 2).find("zoom:       fill"), std::string::npos);
  EXPECT_NE(text.find("--zoom as-designed|sharp|fill"), std::string::npos);
}

TEST(LaunchOptions, IdleStartOptions) {
  struct Case {
    Args args;
    bool on_idle;
    std::optional<std::int32_t> delay_ms;
    std::optional<bool> autostart;
    bool error;
  };
  // A bare number counts minutes, so "10" and "10m" are both 600000 ms; "s" counts seconds, and
  // other units such as "h" are refused. The accepted range runs from 1 second to 1440 minutes,
  // which is 86400000 ms and fits 32 bits. The eleven-digit row would not fit and has to be
  // refused, not wrapped into some short delay. on_idle stays true beside a refused delay because
  // it was read before it.
  const Case cases[] = {
      {{"--on-idle"}, true, {}, {}, false},
      {{"--on-idle", "--idle-delay", "10"}, true, 600000, {}, false},
      {{"--on-idle", "--idle-delay=10m"}, true, 600000, {}, false},
      {{"--on-idle", "--idle-delay", "90s"}, true, 90000, {}, false},
      {{"--on-idle", "--idle-delay", "1s"}, true, 1000, {}, false},
      {{"--on-idle", "--idle-delay", "1440m"}, true, 86400000, {}, false},
      {{"--on-idle", "--idle-delay", "1441m"}, true, {}, {}, true},
      {{"--on-idle", "--idle-delay", "0s"}, true, {}, {}, true},
      {{"--on-idle", "--idle-delay", "0"}, true, {}, {}, true},
      {{"--on-idle", "--idle-delay", "-5"}, true, {}, {}, true},
      {{"--on-idle", "--idle-delay", "5h"}, true, {}, {}, true},
      {{"--on-idle", "--idle-delay", "m"}, true, {}, {}, true},
      {{"--on-idle", "--idle-delay", "99999999999s"}, true, {}, {}, true},
      {{"--on-idle", "--idle-delay"}, true, {}, {}, true},
      {{"--on-idle=yes"}, false, {}, {}, true},
      {{"--idle-autostart", "on"}, false, {}, true, false},
      {{"--idle-autostart=off"}, false, {}, false, false},
      {{"--idle-autostart", "yes"}, false, {}, {}, true},
      {{"--idle-autostart"}, false, {}, {}, true},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const LaunchOptions o = ParseLaunchOptions(c.args);
    EXPECT_EQ(o.on_idle, c.on_idle);
    EXPECT_EQ(o.idle_delay_ms, c.delay_ms);
    EXPECT_EQ(o.idle_autostart, c.autostart);
    EXPECT_EQ(!o.error.empty(), c.error) << o.error;
  }
}

TEST(IdleLaunch, TheWatcherStartsTheSaverWithTheRunsShowingOptions) {
  // The list is the delay in milliseconds, the program, then the words the program is to be
  // started with. "--on-idle" is not among them, so what starts is the saver in full screen and
  // not another wait.
  EXPECT_EQ(IdleWatcherArgs(600000, "/usr/bin/vorn", ParseLaunchOptions({"--on-idle"})),
            (Args{"600000", "/usr/bin/vorn", "/s"}));
  // The options come out in a fixed order, the backend before the output although given the other
  // way round. The background is joined with an equals sign, so a file name such as "-odd.bmp"
  // cannot be taken for an option of its own.
  EXPECT_EQ(IdleWatcherArgs(3000, "/b/vorn",
                            ParseLaunchOptions({"--on-idle", "--output", "DP-2", "--backend",
                                                "wayland", "--speed", "7", "--no-sound",
                                                "--background", "-odd.bmp", "--zoom", "sharp"})),
            (Args{"3000", "/b/vorn", "/s", "--backend", "wayland", "--output", "DP-2", "--speed",
                  "7", "--no-sound", "--background=-odd.bmp", "--zoom=sharp"}));
  // What the saver gets back reads as the same overrides.
  const LaunchOptions given = ParseLaunchOptions({"--background", "default", "--sound"});
  const Args words = IdleWatcherArgs(1000, "/b/vorn", given);
  // Skips the delay and the program, which are the watcher's, and parses only what the saver would
  // receive. Kind 3 has to go out as a word that reads back as 3; an unknown word would come back
  // as a file name with kind 2.
  const LaunchOptions again = ParseLaunchOptions(Args(words.begin() + 2, words.end()));
  EXPECT_EQ(again.overrides.Type_Scrren, 3);
  EXPECT_EQ(again.overrides.SB, true);
  EXPECT_EQ(again.saver_args, Args{"/s"});
}

TEST(IdleLaunch, TheDelayComesFromTheOptionElseFromTheSettings) {
  saver::MemorySettings settings;
  // With nothing stored the delay is ten minutes. The checks that follow build on one store: a
  // stored 3 gives three minutes, the option's 5 seconds win over that 3, and text that is no
  // number falls back to ten.
  EXPECT_EQ(IdleDelayMs(ParseLaunchOptions({"--on-idle"}), settings), 10 * 60000);
  settings.Set(saver::kSettingsSection, "IdleMinutes", "3");
  EXPECT_EQ(IdleDelayMs(ParseLaunchOptions({"--on-idle"}), settings), 3 * 60000);
  EXPECT_EQ(IdleDelayMs(ParseLaunchOptions({"--on-idle", "--idle-delay", "5s"}), settings), 5000);
  settings.Set(saver::kSettingsSection, "IdleMinutes", "soon");
  EXPECT_EQ(IdleDelayMs(ParseLaunchOptions({"--on-idle"}), settings), 10 * 60000);
}

TEST(IdleLaunch, TheWatcherLivesWhereTheWaylandSaverDoes) {
  // The same rule as for the Wayland saver's places: own folder, configured folder, fixed folder.
  // Empty and relative folders are left out, which leaves only the fixed place in the second
  // check.
  EXPECT_EQ(IdleProgramPlaces("/opt/vorn/bin", "/usr/local/libexec/vorn"),
            (Args{"/opt/vorn/bin/vorn-idle", "/usr/local/libexec/vorn/vorn-idle",
                  "/usr/libexec/vorn/vorn-idle"}));
  EXPECT_EQ(IdleProgramPlaces("", "relative"), (Args{"/usr/libexec/vorn/vorn-idle"}));
}

}  // namespace
}  // namespace vorn::linux_host
