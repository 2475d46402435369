/*
 * Checks two halves of starting the saver after idle time: the stored number of minutes, and the
 * desktop entry that starts the program at login. The minutes go through an in-memory store. For
 * the entry, its path is worked out from two environment values, its text from the program's path,
 * and the finished text is written to and removed from a real temporary folder.
 */
#include "saver/idle_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "saver/memory_settings.h"

namespace vorn::saver {
namespace {

TEST(IdleMinutes, ABrokenValueReadsAsTheDefault) {
  struct Case {
    std::optional<std::string> stored;
    std::int32_t minutes;
  };
  // Valid numbers run from 1 to 720. One outside that range is not moved to the nearest limit but
  // replaced by the default, so "721" gives 10, not 720. The hexadecimal "$1E" is 16 + 14 = 30.
  const Case cases[] = {
      {std::nullopt, kIdleMinutesDefault},
      {"5", 5},
      {"1", 1},
      {"720", 720},
      {"0", 10},
      {"721", 10},
      {"-3", 10},
      {"ten", 10},
      {"", 10},
      {"5 minutes", 10},
      {"$1E", 30},  // the stored integer syntax
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(missing)"));
    MemorySettings backend;
    if (c.stored) backend.Set(kSettingsSection, kIdleMinutesName, *c.stored);
    TRegIniFile store(backend);
    EXPECT_EQ(ReadIdleMinutes(store), c.minutes);
  }
  MemorySettings backend;
  // The value is there but is not text, which must read like a missing one.
  backend.SetNonText(kSettingsSection, kIdleMinutesName);
  TRegIniFile store(backend);
  EXPECT_EQ(ReadIdleMinutes(store), kIdleMinutesDefault);
}

TEST(IdleMinutes, WritesWithinTheRangeAndReadsBack) {
  // Writing clamps where reading falls back: 0 is stored as "1" and 9999 as "720", so what is
  // written is always accepted when read.
  for (const auto& [written, stored] : {std::pair{15, "15"}, {0, "1"}, {-5, "1"}, {9999, "720"}}) {
    MemorySettings backend;
    TRegIniFile store(backend);
    ASSERT_TRUE(WriteIdleMinutes(store, written));
    EXPECT_EQ(backend.Get(kSettingsSection, kIdleMinutesName), stored) << written;
  }
}

TEST(Autostart, ThePlaceFollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<std::string> path;
  };
  // A relative xdg value is treated as if it were unset. A relative home gives no path at all,
  // rather than one that depends on the current folder.
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/autostart/vorn-idle.desktop"},
      {"", "/home/u", "/home/u/.config/autostart/vorn-idle.desktop"},
      {"relative/cfg", "/home/u", "/home/u/.config/autostart/vorn-idle.desktop"},
      {"", "", std::nullopt},
      {"", "home", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg) + " | " + c.home);
    const auto path = AutostartFilePath(c.xdg, c.home);
    ASSERT_EQ(path.has_value(), c.path.has_value());
    if (path) {
      // The generic form has forward slashes on every platform, which lets one expected text serve
      // them all.
      EXPECT_EQ(path->generic_string(), *c.path);
    }
  }
}

// The Exec line of the entry for a program path.
std::optional<std::string> ExecLine(std::string_view program) {
  const auto text = AutostartEntryText(program);
  if (!text) return std::nullopt;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("Exec=")) return line;
  }
  // Empty text means an entry without an Exec line, while nullopt above means no entry was made.
  // The refused cases expect the second.
  return "";
}

TEST(Autostart, TheEntryQuotesTheProgramAsDesktopEntriesWantIt) {
  struct Case {
    const char* program;
    std::optional<std::string> exec;
  };
  // Two rounds of escaping apply: a quote becomes \" for the Exec rules, then \\" for the string
  // rules. Programs without an absolute path, and paths with a line break or tab, get no entry.
  const Case cases[] = {
      {"/usr/bin/vorn", R"(Exec="/usr/bin/vorn" --on-idle)"},
      {"/home/a b/vorn", R"(Exec="/home/a b/vorn" --on-idle)"},
      // '"', '`' and '$' take a backslash inside the quotes, which the string rules double;
      // a backslash becomes four; '%' is doubled.
      {R"(/x/"q"/vorn)", R"(Exec="/x/\\"q\\"/vorn" --on-idle)"},
      {"/x/$HOME`id`/vorn", R"(Exec="/x/\\$HOME\\`id\\`/vorn" --on-idle)"},
      {R"(/x/a\b/vorn)", R"(Exec="/x/a\\\\b/vorn" --on-idle)"},
      {"/x/100%/vorn", R"(Exec="/x/100%%/vorn" --on-idle)"},
      {"vorn", std::nullopt},
      {"", std::nullopt},
      {"/x/a\nb/vorn", std::nullopt},
      {"/x/a\tb/vorn", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(ExecLine(c.program), c.exec);
  }
  const std::string text = *AutostartEntryText("/usr/bin/vorn");
  EXPECT_TRUE(text.starts_with("[Desktop Entry]\n"));
  // The leading line break in the search makes sure that the key starts a line of its own.
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
}

class AutostartFile : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("vorn-autostart-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that was cut short may have left under the same name; the test's name
    // keeps the folders of different tests apart.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::filesystem::path root_;
};

TEST_F(AutostartFile, WrittenWithItsFolderThenRemoved) {
  const std::filesystem::path file = root_ / "config" / "autostart" / kAutostartFileName;
  std::string error;
  EXPECT_FALSE(AutostartEntryPresent(file));
  ASSERT_TRUE(WriteAutostartEntry(file, "first", error)) << error;
  // Writing over an existing entry must work and leave nothing of the first text behind.
  ASSERT_TRUE(WriteAutostartEntry(file, "second", error)) << error;
  EXPECT_TRUE(AutostartEntryPresent(file));
  {
    // Closed before the removal below: Windows will not remove a file that is open.
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "second");
  }
  // The new text passes through no lasting side file: none with this ending may remain next to the
  // entry.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));
  ASSERT_TRUE(RemoveAutostartEntry(file, error)) << error;
  EXPECT_FALSE(AutostartEntryPresent(file));
  EXPECT_TRUE(RemoveAutostartEntry(file, error)) << "removing a missing entry is no failure";
}

TEST_F(AutostartFile, AFolderInTheWayIsAClearFailure) {
  // The autostart "folder" is a file: nothing can be written below it.
  std::ofstream(root_ / "autostart") << "not a folder";
  std::string error;
  EXPECT_FALSE(WriteAutostartEntry(root_ / "autostart" / kAutostartFileName, "x", error));
  EXPECT_NE(error.find("autostart"), std::string::npos) << error;
  // A folder where the entry would be cannot be removed as an entry.
  std::filesystem::create_directories(root_ / "busy" / kAutostartFileName / "inside");
  // Emptied so that the last check cannot pass on the message of the failed write.
  error.clear();
  // The folder has something in it on purpose, since a plain filesystem remove would delete an
  // empty one without complaint.
  EXPECT_FALSE(RemoveAutostartEntry(root_ / "busy" / kAutostartFileName, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vorn::saver
