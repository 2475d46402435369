#include "platform/linux/settings_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vorn::linux_host {
namespace {

namespace fs = std::filesystem;

TEST(SettingsProgramTest, LooksBesideItselfThenInUsrBinThenInTheAbsolutePathFolders) {
  struct Case {
    const char* own;
    const char* path;
    std::vector<std::string> places;
  };
  const Case cases[] = {
      {"/usr/libexec/xscreensaver",
       "/usr/local/bin:/usr/bin:/bin",
       {"/usr/libexec/xscreensaver/vorn-settings", "/usr/bin/vorn-settings",
        "/usr/local/bin/vorn-settings", "/bin/vorn-settings"}},
      // Already named places come once; a trailing slash makes no second place.
      {"/usr/bin/", "/usr/bin/:/opt/v", {"/usr/bin/vorn-settings", "/opt/v/vorn-settings"}},
      // Relative and empty PATH entries (the current folder) lend nothing.
      {"/b", "::.:bin:/c:", {"/b/vorn-settings", "/usr/bin/vorn-settings", "/c/vorn-settings"}},
      // An unknown own folder and no PATH.
      {"", "", {"/usr/bin/vorn-settings"}},
      {"/", "", {"/vorn-settings", "/usr/bin/vorn-settings"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsProgramPlaces(c.own, c.path), c.places) << c.own << " | " << c.path;
  }
}

TEST(SettingsProgramTest, TheFirstExecutablePlaceWins) {
  const std::vector<std::string> places = {"/a/vorn-settings", "/b/vorn-settings",
                                           "/c/vorn-settings"};
  std::set<std::string> executable = {"/b/vorn-settings", "/c/vorn-settings"};
  const auto is = [&](const std::string& p) { return executable.count(p) > 0; };
  EXPECT_EQ(FindProgram(places, is), "/b/vorn-settings");
  executable.clear();
  EXPECT_EQ(FindProgram(places, is), std::nullopt);
}

class ProgramFileTest : public ::testing::Test {
 protected:
  ProgramFileTest() {
    std::random_device device;
    dir_ = fs::temp_directory_path() / ("vorn-program-test-" + std::to_string(device()));
    fs::create_directories(dir_);
  }
  ~ProgramFileTest() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // A shell script with the given body; `mode` its access rights.
  std::string Script(const std::string& name, const std::string& body, fs::perms mode) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, mode);
    return path.string();
  }
  fs::path dir_;
};

TEST_F(ProgramFileTest, OnlyRegularFilesThisUserMayRunCount) {
  const fs::perms rwx = fs::perms::owner_all;
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  EXPECT_TRUE(IsExecutableFile(Script("runs", "exit 0", rwx)));
  EXPECT_FALSE(IsExecutableFile(Script("plain", "exit 0", rw)));
  EXPECT_FALSE(IsExecutableFile(dir_.string()));  // a folder may be entered, not run
  EXPECT_FALSE(IsExecutableFile((dir_ / "missing").string()));
}

TEST_F(ProgramFileTest, ARunCountsOnceTheProgramStartedWhateverItReturns) {
  const fs::perms rwx = fs::perms::owner_all;
  const std::string marker = (dir_ / "ran").string();
  // The arguments arrive in order, and a program's own failure is still a run.
  const std::string args = Script("args", "printf '%s|' \"$@\" > " + marker + "; exit 3", rwx);
  EXPECT_TRUE(RunProgram(args, {"--display", ":7 x"}));
  std::ifstream in(marker);
  std::string seen;
  std::getline(in, seen);
  EXPECT_EQ(seen, "--display|:7 x|");

  // Not started: nothing there, not executable, or the loader's 127.
  EXPECT_FALSE(RunProgram((dir_ / "missing").string(), {}));
  EXPECT_FALSE(RunProgram(Script("noexec", "exit 0", fs::perms::owner_read), {}));
  EXPECT_FALSE(RunProgram(Script("loader", "exit 127", rwx), {}));
}

TEST(SettingsProgramTest, OwnFolderIsTheTestProgramsFolder) {
  const std::string folder = OwnProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::exists(fs::path(folder) / "linux_settings_program_test"));
}

}  // namespace
}  // namespace vorn::linux_host
