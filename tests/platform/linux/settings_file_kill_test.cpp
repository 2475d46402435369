// The settings file written by the settings window's OK stays whole when the writer is killed
// at any moment: a reader finds either every value of one OK or every value of the one
// before, never a mix and never a cut file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "saver/ini_file.h"
#include "saver/settings.h"

namespace vorn::saver {
namespace {

namespace fs = std::filesystem;

// The settings of round `n`: every value differs from round to round.
SaverSettings Round(int n) {
  SaverSettings s;
  s.Speed = n % 11;
  s.SB = n % 2 == 1;
  s.Type_Scrren = n % 4;
  s.NameFile_Background = "/pictures/" + std::to_string(n) + ".bmp";
  s.DirNameFile_Background = "/pictures/" + std::to_string(n) + "/";
  s.NameFileBmp = "bmp " + std::to_string(n);
  s.DirNameFileBmp = "dir " + std::to_string(n);
  return s;
}

TEST(SettingsFileKillTest, AWriterKilledAtAnyMomentLeavesOneWholeOk) {
  std::random_device device;
  const fs::path dir = fs::temp_directory_path() / ("vorn-kill-test-" + std::to_string(device()));
  fs::create_directories(dir);
  const fs::path path = dir / "settings.ini";
  // A large comment of the user's makes every write long enough to be cut into.
  {
    IniFileBatch first(path);
    ASSERT_TRUE(first.WriteString("Notes", "text", std::string(400 * 1024, 'n')));
    TRegIniFile store(first);
    ASSERT_TRUE(WriteDialogSettings(store, Round(0)));
    ASSERT_TRUE(first.Commit());
  }

  std::mt19937 random(device());
  int interrupted = 0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // OK after OK, each one the settings window's whole write, until killed.
      for (int n = 1;; ++n) {
        IniFileBatch batch(path);
        TRegIniFile store(batch);
        if (!WriteDialogSettings(store, Round(n)) || !batch.Commit()) _exit(1);
      }
    }
    const timespec pause{0, static_cast<long>(random() % 20'000'000)};  // up to 20 ms
    nanosleep(&pause, nullptr);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own";
    ++interrupted;

    IniFileSettings reader(path);
    TRegIniFile store(reader);
    const SaverSettings seen = ReadDialogSettings(store);
    bool whole = false;
    for (int n = 0; n < 100000 && !whole; ++n) whole = seen == Round(n);
    ASSERT_TRUE(whole) << "attempt " << attempt << ": speed " << seen.Speed << ", file "
                       << seen.NameFile_Background << ", bmp " << seen.NameFileBmp;
    EXPECT_EQ(seen.NameFile_Background, "/pictures/" + seen.NameFileBmp.substr(4) + ".bmp");
    EXPECT_EQ(reader.ReadString("Notes", "text")->size(), 400u * 1024);
  }
  EXPECT_EQ(interrupted, 40);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace vorn::saver
