// The Windows pieces that need no other process: the registry store, files by wide name, the
// picture chooser and its preview, the browser command, the window target and the frame
// hand-off.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types they build on.
#include <commctrl.h>

#include <atomic>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "browser.h"
#include "drawing_thread.h"
#include "gdi.h"
#include "gfx/bitmap.h"
#include "gfx/bmp.h"
#include "picture_chooser.h"
#include "picture_files.h"
#include "process_support.h"
#include "registry_settings.h"
#include "saver/config_dialog_content.h"
#include "saver/config_dialog_state.h"
#include "saver/settings.h"
#include "support/bmp_writer.h"
#include "wide_text.h"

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

// Picture paths outside the system's single-byte code page, as UTF-8 and as the registry and
// the file system keep them.
struct WidePath {
  const char* utf8;
  const wchar_t* utf16;
};
const WidePath kWidePaths[] = {
    {"C:\\Bilder\\Фото €.bmp", L"C:\\Bilder\\Фото €.bmp"},
    {"C:\\写真\\星.bmp", L"C:\\写真\\星.bmp"},
};

TEST_F(RegistryStore, TextsOutsideTheCodePageAreStoredAsTheirCharacters) {
  for (const WidePath& path : kWidePaths) {
    {
      RegistrySettings store(HKEY_CURRENT_USER, kTestKey);
      ASSERT_TRUE(store.WriteString("Screen Saver", "NameFile_Background", path.utf8));
    }
    // What any other program sees: the characters themselves, as a string value.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Vorn Test Settings\\Screen Saver", 0,
                            KEY_READ | KEY_WRITE, &key),
              ERROR_SUCCESS);
    wchar_t raw[260] = {};
    DWORD type = 0;
    DWORD size = sizeof raw;
    EXPECT_EQ(RegQueryValueExW(key, L"NameFile_Background", nullptr, &type,
                               reinterpret_cast<BYTE*>(raw), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(raw), path.utf16) << path.utf8;
    EXPECT_EQ(size, (wcslen(path.utf16) + 1) * sizeof(wchar_t)) << "with its terminating zero";
    // A value another program stored reads back as the same UTF-8.
    const std::wstring other = std::wstring(path.utf16) + L".dib";
    RegSetValueExW(key, L"DirNameFile_Background", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(other.c_str()),
                   static_cast<DWORD>((other.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    RegistrySettings again(HKEY_CURRENT_USER, kTestKey);
    EXPECT_EQ(again.ReadString("Screen Saver", "NameFile_Background"), path.utf8);
    EXPECT_EQ(again.ReadString("Screen Saver", "DirNameFile_Background"),
              std::string(path.utf8) + ".dib");
  }
}

TEST(WideText, ConvertsBothWaysAndReplacesWhatIsNotUtf8) {
  for (const WidePath& path : kWidePaths) {
    EXPECT_EQ(Widen(path.utf8), path.utf16);
    EXPECT_EQ(Narrow(path.utf16), path.utf8);
  }
  EXPECT_EQ(Widen(""), L"");
  EXPECT_EQ(Narrow(L""), "");
  EXPECT_EQ(Widen("a\xFF"
                  "b"),
            L"a\uFFFDb");  // a stray byte names no file, but stays a text
}

// A folder of our own under the temporary folder, with names in any script, removed after.
class WideFolder : public ::testing::Test {
 protected:
  WideFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::random_device device;
    root_ = std::wstring(temp) + L"vorn-wide-" + std::to_wstring(device());
    CreateDirectoryW(root_.c_str(), nullptr);
  }
  ~WideFolder() override {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      if (!DeleteFileW(it->c_str())) RemoveDirectoryW(it->c_str());
    }
    RemoveDirectoryW(root_.c_str());
  }
  // Makes `relative` (UTF-8, "\\"-separated) under the root: a folder when `bytes` is
  // nullopt, else a file holding them. Returns its full UTF-8 name.
  std::string Make(const std::string& relative, std::optional<std::vector<std::uint8_t>> bytes) {
    const std::wstring full = root_ + L"\\" + Widen(relative);
    if (!bytes) {
      EXPECT_TRUE(CreateDirectoryW(full.c_str(), nullptr)) << relative;
    } else {
      HANDLE file = CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      EXPECT_NE(file, INVALID_HANDLE_VALUE) << relative;
      DWORD written = 0;
      WriteFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &written, nullptr);
      CloseHandle(file);
    }
    made_.push_back(full);
    return Narrow(full);
  }

  std::wstring root_;
  std::vector<std::wstring> made_;
};

// Red, green, blue and yellow quadrants: easy to find again when scaled.
gfx::Bitmap Quadrants(int width, int height) {
  gfx::Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool right = x >= width / 2;
      const bool bottom = y >= height / 2;
      picture.SetPixel(x, y,
                       bottom ? (right ? gfx::Rgb(255, 255, 0) : gfx::Rgb(0, 0, 255))
                              : (right ? gfx::Rgb(0, 255, 0) : gfx::Rgb(255, 0, 0)));
    }
  }
  return picture;
}

TEST_F(WideFolder, FilesAreSizedAndReadByTheirWideNames) {
  const gfx::Bitmap picture = Quadrants(6, 4);
  const std::vector<std::uint8_t> bmp = gfx::WriteBmp32(picture);
  Make("Bilder", std::nullopt);
  Make("写真", std::nullopt);
  const std::string photo = Make("Bilder\\Фото €.bmp", bmp);
  const std::string star = Make("写真\\星.bmp", bmp);
  const std::string junk = Make("写真\\星 junk.bmp", std::vector<std::uint8_t>{'n', 'o'});

  WindowsPictureFiles files;
  for (const std::string& name : {photo, star}) {
    EXPECT_EQ(FileSizeOf(name), static_cast<std::int32_t>(bmp.size())) << name;
    EXPECT_TRUE(files.Exists(name));
    EXPECT_EQ(files.Load(name), std::optional<gfx::Bitmap>(picture)) << name;
  }
  // There but no picture; a folder (there, size 0, no picture); nothing; wildcards.
  EXPECT_EQ(FileSizeOf(junk), 2);
  EXPECT_EQ(files.Load(junk), std::nullopt);
  const std::string folder = Narrow(root_) + "\\写真";
  EXPECT_EQ(FileSizeOf(folder), 0);
  EXPECT_EQ(files.Load(folder), std::nullopt);
  EXPECT_EQ(FileSizeOf(Narrow(root_) + "\\写真\\月.bmp"), -1);
  EXPECT_EQ(files.Load(Narrow(root_) + "\\写真\\月.bmp"), std::nullopt);
  EXPECT_EQ(FileSizeOf(Narrow(root_) + "\\写真\\*.bmp"), -1);
  EXPECT_EQ(FileSizeOf(""), -1);
  // A name relative to the current folder.
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  ASSERT_TRUE(SetCurrentDirectoryW(root_.c_str()));
  EXPECT_EQ(FileSizeOf("写真\\星.bmp"), static_cast<std::int32_t>(bmp.size()));
  SetCurrentDirectoryW(current);
}

// Drives the picture chooser from a second thread while this one runs it: waits for the open
// dialog, selects the first file of the list, waits for the preview pane to settle, reads its
// pixels and then presses OK or Cancel.
class ChooserDriver {
 public:
  explicit ChooserDriver(bool confirm) : confirm_(confirm) {
    thread_ = CreateThread(nullptr, 0, &ChooserDriver::Main, this, 0, nullptr);
  }
  ~ChooserDriver() { Join(); }
  // Waits for the driving thread to finish; its results may be read afterwards.
  void Join() {
    if (thread_ == nullptr) return;
    WaitForSingleObject(thread_, 60000);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  gfx::Bitmap shown;  // what the preview pane showed
  std::string trouble;

 private:
  static BOOL CALLBACK FindIn(HWND window, LPARAM found) {
    auto* f = reinterpret_cast<std::pair<const wchar_t*, HWND>*>(found);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (wcscmp(name, f->first) == 0) {
      f->second = window;
      return FALSE;
    }
    return TRUE;
  }
  static HWND Descendant(HWND parent, const wchar_t* window_class) {
    std::pair<const wchar_t*, HWND> found{window_class, nullptr};
    EnumChildWindows(parent, &FindIn, reinterpret_cast<LPARAM>(&found));
    return found.second;
  }
  static HWND Pane(HWND dialog) {
    HWND part = nullptr;
    while ((part = FindWindowExW(dialog, part, L"#32770", nullptr)) != nullptr) {
      if (HWND pane = GetDlgItem(part, kChooserPreview)) return pane;
    }
    return nullptr;
  }
  template <typename Done>
  static bool Poll(Done done) {
    for (int i = 0; i < 600; ++i) {
      if (done()) return true;
      Sleep(50);
    }
    return false;
  }
  static DWORD WINAPI Main(void* self) {
    static_cast<ChooserDriver*>(self)->Drive();
    return 0;
  }
  void Drive() {
    HWND dialog = nullptr;
    HWND pane = nullptr;
    HWND list = nullptr;
    const DWORD process = GetCurrentProcessId();
    const bool found = Poll([&] {
      dialog = nullptr;
      while ((dialog = FindWindowExW(nullptr, dialog, L"#32770", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(dialog, &owner);
        if (owner == process && (pane = Pane(dialog)) != nullptr) break;
      }
      return dialog != nullptr && (list = Descendant(dialog, L"SysListView32")) != nullptr &&
             SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0;
    });
    if (!found) {
      trouble = "no open dialog with a preview pane and a file in its list";
      if (dialog != nullptr) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    // The pane repaints after the selection; two equal reads in a row are what it shows.
    RECT client{};
    GetClientRect(pane, &client);
    gfx::Bitmap last;
    Poll([&] {
      UpdateWindow(pane);
      HDC dc = GetDC(pane);
      gfx::Bitmap now = ReadDc(dc, 0, 0, client.right, client.bottom);
      ReleaseDC(pane, dc);
      const bool settled = !now.empty() && now == last;
      last = std::move(now);
      Sleep(200);
      return settled;
    });
    shown = std::move(last);
    PostMessageW(dialog, WM_COMMAND, confirm_ ? IDOK : IDCANCEL, 0);
  }

  bool confirm_;
  HANDLE thread_ = nullptr;
};

TEST_F(WideFolder, ChooserPreviewsTheSelectedPictureAndReturnsItsWideName) {
  const gfx::Bitmap picture = Quadrants(400, 200);  // wider than the pane: a margin above
  Make("写真", std::nullopt);
  const std::string star = Make("写真\\星.bmp", gfx::WriteBmp32(picture));
  Make("Bilder", std::nullopt);
  Make("Bilder\\Фото €.bmp", std::vector<std::uint8_t>(3000, 0x42));  // no picture
  WindowsPictureFiles files;
  struct Case {
    const char* folder;
    bool confirm;
    bool shows_picture;
    std::optional<std::string> chosen;
  };
  const Case cases[] = {
      {"写真", true, true, star},
      {"Bilder", false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    ChooserDriver driver(c.confirm);
    const std::optional<std::string> chosen =
        ChoosePicture(nullptr, Narrow(root_) + "\\" + c.folder, "", files);
    driver.Join();
    ASSERT_EQ(driver.trouble, "") << c.folder;
    const gfx::Bitmap& pane = driver.shown;
    EXPECT_EQ(chosen, c.chosen) << c.folder;
    ASSERT_GT(pane.width(), 40) << c.folder;
    ASSERT_GT(pane.height(), 40) << c.folder;
    // Inside the pane's sunken edge: the picture whole, in its proportions, or the plain face.
    constexpr int kIn = kChooserPreviewInset;
    gfx::Rect fit = saver::FitInBox(400, 200, pane.width() - 2 * kIn, pane.height() - 2 * kIn);
    fit = {fit.left + kIn, fit.top + kIn, fit.right + kIn, fit.bottom + kIn};
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const gfx::Color plain = gfx::Rgb(GetRValue(face), GetGValue(face), GetBValue(face));
    const int qx = fit.Width() / 4;
    const int qy = fit.Height() / 4;
    const gfx::Color wanted[4] = {gfx::Rgb(255, 0, 0), gfx::Rgb(0, 255, 0), gfx::Rgb(0, 0, 255),
                                  gfx::Rgb(255, 255, 0)};
    for (int q = 0; q < 4; ++q) {
      const int x = fit.left + qx + (q % 2) * 2 * qx;
      const int y = fit.top + qy + (q / 2) * 2 * qy;
      EXPECT_EQ(pane.Pixel(x, y), c.shows_picture ? wanted[q] : plain)
          << c.folder << " quadrant " << q;
    }
    // Above the picture, inside the pane's edge, the face shows.
    ASSERT_GT(fit.top, 5) << "pane " << pane.width() << "x" << pane.height();
    EXPECT_EQ(pane.Pixel(pane.width() / 2, (fit.top + 2) / 2), plain) << c.folder;
  }
}

TEST(BrowserCommand, CutsAtTheFirstDashAndAppendsTheAddress) {
  struct Case {
    const char* registered;
    std::optional<std::string> command;
  };
  const std::string long_path(500, 'p');
  const std::string too_long = long_path + " -x";
  const Case cases[] = {
      {"\"C:\\b\\browser.exe\" -nohome", "\"C:\\b\\browser.exe\" https://a.example/"},
      {"C:\\b\\browser.exe", "C:\\b\\browser.exe"},  // no dash: unchanged, no address
      {"C:\\b\\x-y.exe -a -b",
       "C:\\b\\x"
       "https://a.example/"},
      {"", ""},
      // Too long for the 512-character buffer once the address is in: refused.
      {too_long.c_str(), std::nullopt},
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
