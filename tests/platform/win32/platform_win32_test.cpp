// The Windows pieces that need no other process: the registry store, the browser command, the
// window target and the frame hand-off.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

#include "browser.h"
#include "drawing_thread.h"
#include "gdi.h"
#include "gfx/bitmap.h"
#include "process_support.h"
#include "registry_settings.h"
#include "saver/settings.h"

namespace vorn::win32 {
namespace {

// A key of our own under HKEY_CURRENT_USER, removed before and after each test.
constexpr char kTestKey[] = "Vorn Test Settings";

class RegistryStore : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey); }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey); }

  static bool KeyExists(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(key);
    return true;
  }
  static void SetRaw(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kTestKey) + "\\Screen Saver").c_str(),
                              0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  }
};

TEST_F(RegistryStore, OpeningCreatesTheKeyButAReadLeavesNoSection) {
  {
    RegistrySettings store(HKEY_CURRENT_USER, kTestKey);
    EXPECT_EQ(store.ReadString("Screen Saver", "Speed"), std::nullopt);
  }
  EXPECT_TRUE(KeyExists(kTestKey));
  EXPECT_FALSE(KeyExists(std::string(kTestKey) + "\\Screen Saver"));
}

TEST_F(RegistryStore, WritesAreStringsThatTheNextStoreReads) {
  {
    RegistrySettings store(HKEY_CURRENT_USER, kTestKey);
    saver::TRegIniFile ini(store);
    EXPECT_TRUE(ini.WriteInteger("Screen Saver", "Speed", -1));
    EXPECT_TRUE(ini.WriteBool("Screen Saver", "SB", true));
    EXPECT_TRUE(ini.WriteString("Screen Saver", "NameFileBmp", ""));
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kTestKey) + "\\Screen Saver").c_str(), 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  for (const char* name : {"Speed", "SB", "NameFileBmp"}) {
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << name;
  }
  RegCloseKey(key);
  RegistrySettings again(HKEY_CURRENT_USER, kTestKey);
  EXPECT_EQ(again.ReadString("Screen Saver", "Speed"), "-1");
  EXPECT_EQ(again.ReadString("Screen Saver", "SB"), "1");
  EXPECT_EQ(again.ReadString("Screen Saver", "NameFileBmp"), "");
}

TEST_F(RegistryStore, ValuesThatAreNotTextReadAsMissing) {
  const DWORD number = 7;
  SetRaw("Speed", REG_DWORD, &number, sizeof number);
  SetRaw("SB", REG_BINARY, "1", 1);
  SetRaw("Type_Scrren", REG_SZ, "$A", 3);
  RegistrySettings store(HKEY_CURRENT_USER, kTestKey);
  saver::TRegIniFile ini(store);
  EXPECT_EQ(store.ReadString("Screen Saver", "Speed"), std::nullopt);
  EXPECT_EQ(ini.ReadInteger("Screen Saver", "Speed", 5), 5);
  EXPECT_FALSE(ini.ReadBool("Screen Saver", "SB", false));
  EXPECT_EQ(ini.ReadInteger("Screen Saver", "Type_Scrren", 0), 10);
}

TEST(BrowserCommand, CutsAtTheFirstDashAndAppendsTheAddress) {
  struct Case {
    const char* registered;
    std::optional<std::string> command;
  };
  const std::string long_path(500, 'p');
  const Case cases[] = {
      {"\"C:\\b\\browser.exe\" -nohome", "\"C:\\b\\browser.exe\" https://a.example/"},
      {"C:\\b\\browser.exe", "C:\\b\\browser.exe"},  // no dash: unchanged, no address
      {"C:\\b\\x-y.exe -a -b",
       "C:\\b\\x"
       "https://a.example/"},
      {"", ""},
      // Too long for the 512-character buffer once the address is in: refused.
      {(long_path + " -x").c_str(), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BrowserCommand(c.registered, "https://a.example/"), c.command) << c.registered;
  }
  // Exactly 512 characters still fit.
  const std::string fits(512 - 18, 'q');
  EXPECT_EQ(BrowserCommand(fits + "-", "https://a.example/")->size(), 512u);
}

TEST(DcTarget, DrawsBitmapsUnscaledAndFillsRectangles) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 10);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  DcTarget target(memory);
  target.FillRect({0, 0, 20, 10}, gfx::Rgb(0, 0, 255));
  gfx::Bitmap picture(3, 2);
  picture.SetPixel(0, 0, gfx::Rgb(255, 0, 0));
  picture.SetPixel(2, 1, gfx::Rgb(0, 255, 0));
  target.Draw(5, 4, picture);
  const gfx::Bitmap read = ReadDc(memory, 0, 0, 20, 10);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ASSERT_EQ(read.width(), 20);
  EXPECT_EQ(read.Pixel(0, 0), gfx::Rgb(0, 0, 255));
  EXPECT_EQ(read.Pixel(5, 4), gfx::Rgb(255, 0, 0));
  EXPECT_EQ(read.Pixel(7, 5), gfx::Rgb(0, 255, 0));
  EXPECT_EQ(read.Pixel(6, 4), gfx::kBlack);
  EXPECT_EQ(read.Pixel(8, 5), gfx::Rgb(0, 0, 255));
}

// The hand-off runs frames on the thread that made it, while that thread retrieves messages,
// and refuses at once once it has stopped serving.
TEST(WindowHandOff, RunsFramesOnTheServingThreadUntilStopped) {
  auto hand_off = WindowHandOff::Create();
  ASSERT_NE(hand_off, nullptr);
  const DWORD main_thread = GetCurrentThreadId();
  std::atomic<int> frames{0};
  std::atomic<DWORD> frame_thread{0};
  std::atomic<bool> refused{false};
  std::atomic<bool> done{false};
  struct Args {
    WindowHandOff* hand_off;
    std::atomic<int>* frames;
    std::atomic<DWORD>* frame_thread;
    std::atomic<bool>* refused;
    std::atomic<bool>* done;
  } args{hand_off.get(), &frames, &frame_thread, &refused, &done};
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void* p) -> DWORD {
        auto* a = static_cast<Args*>(p);
        const std::function<void()> frame = [a] {
          a->frame_thread->store(GetCurrentThreadId());
          a->frames->fetch_add(1);
        };
        while (a->hand_off->Synchronize(frame)) {
        }
        a->refused->store(true);
        a->done->store(true);
        return 0;
      },
      &args, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(test::PumpUntil([&] { return frames.load() >= 3; }, 10000));
  EXPECT_EQ(frame_thread.load(), main_thread);
  hand_off->StopServing();
  // A send that was already waiting is refused when this thread next retrieves messages.
  EXPECT_TRUE(test::PumpUntil([&] { return done.load(); }, 10000));
  EXPECT_TRUE(refused.load());
  WaitForSingleObject(thread, 10000);
  CloseHandle(thread);
  const int after = frames.load();
  test::PumpUntil([] { return false; }, 200);
  EXPECT_EQ(frames.load(), after);
}

}  // namespace
}  // namespace vorn::win32
