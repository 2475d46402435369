// vorn.scr as the system's screen-saver host runs it, driven from another Windows process
// under Wine: the preview inside a host window of ours, the configuration dialog with an owner
// window, the full-screen window's shape and its refusal of a second saver.
//
// Wine cannot show the pixels that one process draws into a child window of another, so the
// preview is checked here by its window and its ending; its pixels are checked in-process by
// preview_drawing_test.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "process_support.h"

namespace vorn::win32::test {
namespace {

constexpr int kHostWidth = 152;
constexpr int kHostHeight = 112;

// A 152 x 112 host window, as the display settings' little monitor has.
HWND MakeHost() {
  return MakeWindow("Vorn preview host", WS_POPUP | WS_VISIBLE, 40, 40, kHostWidth, kHostHeight);
}

HWND WaitForPreview(HWND host) {
  HWND child = nullptr;
  PumpUntil([&] { return (child = FindWindowExA(host, nullptr, "SaverPreviewWindow", nullptr)); },
            kAppearWithin);
  return child;
}

std::string Decimal(HWND window) {
  return std::to_string(static_cast<long long>(reinterpret_cast<INT_PTR>(window)));
}

std::string Hex(HWND window, const char* prefix) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%llX", prefix,
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
  return text;
}

TEST(Preview, ChildWindowFillsTheHostAndEndsWhenTheHostGoes) {
  HWND host = MakeHost();
  ASSERT_NE(host, nullptr);
  SaverProcess saver({"/p", Decimal(host)});
  ASSERT_TRUE(saver.started());

  HWND child = WaitForPreview(host);
  ASSERT_NE(child, nullptr) << "no SaverPreviewWindow inside the host";
  EXPECT_EQ(ClassOf(child), "SaverPreviewWindow");
  EXPECT_EQ(TextOf(child), "Lumivane");
  EXPECT_EQ(GetParent(child), host);
  // Made visible at the end of its creation, which may still be under way.
  const LONG wanted = WS_CHILD | WS_VISIBLE | WS_DISABLED;
  EXPECT_TRUE(
      PumpUntil([&] { return (GetWindowLongA(child, GWL_STYLE) & wanted) == wanted; }, 10000))
      << std::hex << GetWindowLongA(child, GWL_STYLE);
  RECT host_rect{}, child_rect{};
  GetWindowRect(host, &host_rect);
  GetWindowRect(child, &child_rect);
  EXPECT_EQ(child_rect.left, host_rect.left);
  EXPECT_EQ(child_rect.top, host_rect.top);
  EXPECT_EQ(child_rect.right - child_rect.left, kHostWidth);
  EXPECT_EQ(child_rect.bottom - child_rect.top, kHostHeight);

  // It keeps running while the host window lives.
  EXPECT_FALSE(PumpUntil([&] { return !saver.Running(); }, 1500));

  DestroyWindow(host);
  const auto code = saver.WaitExit(kEndWithin);
  ASSERT_TRUE(code.has_value()) << "the preview did not end with its host window";
  EXPECT_EQ(*code, 0u);
}

// The handle may be written in hexadecimal after "0x" or "$".
TEST(Preview, HexadecimalHandlesNameTheSameHost) {
  for (const char* prefix : {"0x", "$"}) {
    HWND host = MakeHost();
    ASSERT_NE(host, nullptr);
    SaverProcess saver({"/p", Hex(host, prefix)});
    EXPECT_NE(WaitForPreview(host), nullptr) << prefix;
    DestroyWindow(host);
    EXPECT_EQ(saver.WaitExit(kEndWithin), std::optional<DWORD>(0)) << prefix;
  }
}

TEST(Preview, CloseMessageToTheChildEndsIt) {
  HWND host = MakeHost();
  SaverProcess saver({"/p", Decimal(host)});
  HWND child = WaitForPreview(host);
  ASSERT_NE(child, nullptr);
  PostMessageA(child, WM_CLOSE, 0, 0);
  EXPECT_EQ(saver.WaitExit(kEndWithin), std::optional<DWORD>(0));
  DestroyWindow(host);
}

// No window to draw in: the run ends by itself, with exit code 0, and nothing is made.
TEST(Preview, EndsAtOnceWithoutAHostWindow) {
  HWND gone = MakeHost();
  DestroyWindow(gone);
  const std::vector<std::vector<std::string>> cases = {
      {"/p:1234"}, {"/p", "abc"}, {"/p", "12ab"}, {"/p"}, {"/p", Decimal(gone)}};
  for (const auto& args : cases) {
    SaverProcess saver(args);
    ASSERT_TRUE(saver.started());
    EXPECT_EQ(saver.WaitExit(kAppearWithin), std::optional<DWORD>(0)) << args[0];
  }
}

// "/a" with a window: the password change asks the system and ends with 0 whatever the
// system's library offers (Wine's has no such entry).
TEST(PasswordChange, EndsWithZero) {
  HWND host = MakeHost();
  SaverProcess saver({"/a", Decimal(host)});
  EXPECT_EQ(saver.WaitExit(kAppearWithin), std::optional<DWORD>(0));
  DestroyWindow(host);
}

HWND WaitForDialog() {
  HWND dialog = nullptr;
  PumpUntil([&] { return (dialog = FindWindowA("#32770", "Screen Saver (Vorn)")); }, kAppearWithin);
  return dialog;
}

HWND MakeSettingsWindow() {
  HWND window =
      MakeWindow("Vorn display settings", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200);
  SetForegroundWindow(window);
  PumpUntil([&] { return GetForegroundWindow() == window; }, 5000);
  return window;
}

// Whichever button closes the dialog, OK (which stores) or Cancel.
TEST(Configuration, OwnerIsDisabledWhileOpenAndInFrontAfterward) {
  for (const int button : {IDOK, IDCANCEL}) {
    HWND settings = MakeSettingsWindow();
    ASSERT_EQ(GetForegroundWindow(), settings);
    SaverProcess saver({"/c"});
    HWND dialog = WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), settings);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowEnabled(settings); }, 5000)) << button;
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == dialog; }, 5000)) << button;

    PostMessageA(dialog, WM_COMMAND, button, 0);
    EXPECT_EQ(saver.WaitExit(kEndWithin), std::optional<DWORD>(0)) << button;
    EXPECT_TRUE(IsWindowEnabled(settings)) << button;
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == settings; }, 5000)) << button;
    DestroyWindow(settings);
  }
}

// "/c:1234" ignores its number: the owner is the foreground window all the same.
TEST(Configuration, HandleAfterTheLetterIsIgnored) {
  HWND settings = MakeSettingsWindow();
  SaverProcess saver({"/c:1234"});
  HWND dialog = WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), settings);
  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(saver.WaitExit(kEndWithin), std::optional<DWORD>(0));
  DestroyWindow(settings);
}

TEST(Configuration, WithoutArgumentsNoWindowIsDisabled) {
  HWND settings = MakeSettingsWindow();
  SaverProcess saver({});
  HWND dialog = WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
  EXPECT_TRUE(IsWindowEnabled(settings));
  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(saver.WaitExit(kEndWithin), std::optional<DWORD>(0));
  DestroyWindow(settings);
}

// The name the Screen Saver list shows, the icon, the version information and the manifest
// that asks for the common controls version 6.
TEST(Program, CarriesItsNameIconVersionAndManifest) {
  HMODULE module = LoadLibraryExA(SaverPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  char name[64] = {};
  EXPECT_GT(LoadStringA(module, 1, name, sizeof name), 0);
  EXPECT_STREQ(name, "Vorn");
  EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14)), nullptr)  // icon
      << "no icon group 1";
  HRSRC version = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));
  ASSERT_NE(version, nullptr);
  const auto* version_data = static_cast<const char*>(LockResource(LoadResource(module, version)));
  const std::wstring version_text(reinterpret_cast<const wchar_t*>(version_data),
                                  SizeofResource(module, version) / sizeof(wchar_t));
  EXPECT_NE(version_text.find(L"vorn.scr"), std::wstring::npos);
  HRSRC manifest = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  ASSERT_NE(manifest, nullptr);
  const std::string manifest_text(
      static_cast<const char*>(LockResource(LoadResource(module, manifest))),
      SizeofResource(module, manifest));
  EXPECT_NE(manifest_text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(manifest_text.find("version=\"6.0.0.0\""), std::string::npos);
  FreeLibrary(module);
}

TEST(FullScreen, CoversTheScreenTopmostRefusesASecondSaverAndReturnsToItsOwner) {
  HWND settings = MakeSettingsWindow();
  ASSERT_EQ(GetForegroundWindow(), settings);
  SaverProcess saver({"/s"});
  HWND window = nullptr;
  PumpUntil([&] { return (window = FindWindowA(nullptr, "Full Screen - Screen Saver Window ")); },
            kAppearWithin);
  ASSERT_NE(window, nullptr);
  RECT rect{};
  GetWindowRect(window, &rect);
  // The whole virtual screen: with one monitor, exactly the screen from (0, 0).
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  EXPECT_EQ(rect.left, left);
  EXPECT_EQ(rect.top, top);
  EXPECT_EQ(rect.right, left + GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(rect.bottom, top + GetSystemMetrics(SM_CYVIRTUALSCREEN));
  if (GetSystemMetrics(SM_CMONITORS) == 1) {
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rect.bottom, GetSystemMetrics(SM_CYSCREEN));
  }
  EXPECT_NE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  EXPECT_NE(style & WS_POPUP, 0);
  EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME), 0);

  // The system asking for a screen saver is refused, and this one goes on.
  DWORD_PTR result = 0;
  ASSERT_NE(
      SendMessageTimeoutA(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0, SMTO_NORMAL, 10000, &result), 0);
  EXPECT_EQ(result, 1u);
  EXPECT_TRUE(saver.Running());

  // A key ends it (no password library in the prefix), and the owner is in front again.
  PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(saver.WaitExit(kEndWithin), std::optional<DWORD>(0));
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == settings; }, 5000));
  DestroyWindow(settings);
}

}  // namespace
}  // namespace vorn::win32::test
