// A small Windows tool for the end-to-end scripts: reads the configuration dialog's controls,
// works them the way a click would, and tells where windows are on the screen.
//
//   vorn_probe dialog-state            speed=N sound=0|1 choice=N choose=0|1
//   vorn_probe dialog-click ID         a click on the control ID (check box, radio button)
//   vorn_probe dialog-press ID         the same click, posted: returns at once even when the
//                                      click opens something modal
//   vorn_probe dialog-speed N          the speed bar moved to N
//   vorn_probe dialog-zoom N           the "Zoom" list set to item N, as a user's choice
//   vorn_probe dialog-page N           page N of the dialog shown, as a click on its tab
//   vorn_probe zoom-state              zoom=N, the "Zoom" list's selected item
//   vorn_probe where-dialog            x y width height of the dialog on the screen
//   vorn_probe where ID                x y width height of the control ID on the screen
//   vorn_probe visible ID              exit code 0 when the control ID is visible, else 3
//   vorn_probe message-box             the text of the open "Error" message box
//   vorn_probe close-message-box       presses its OK
//   vorn_probe show-pattern            a window over the whole screen, its left half red and
//                                      its right half green, until the process is ended
//   vorn_probe where-chooser list|preview
//                                      x y width height of the open picture chooser's file list
//                                      or of its preview pane
//   vorn_probe chooser-ok              presses the picture chooser's Open
//   vorn_probe setting NAME            TYPE|TEXT of the value NAME of the saver's settings, the
//                                      text in UTF-8 (nothing when the value is missing)
//
// Exit code 0 on success, 1 when the dialog is not there, 2 for a wrong command line.
#include <windows.h>
// After windows.h, whose types it builds on.
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config_dialog.h"
#include "picture_chooser.h"

namespace {

using vorn::win32::kBlack;
using vorn::win32::kChoiceCount;

HWND Dialog() {
  return FindWindowA("#32770", vorn::saver::kConfigCaption);
}

int State(HWND dialog) {
  const auto speed = SendMessageA(GetDlgItem(dialog, vorn::win32::kSpeedBar), TBM_GETPOS, 0, 0);
  const bool sound =
      SendMessageA(GetDlgItem(dialog, vorn::win32::kSound), BM_GETCHECK, 0, 0) == BST_CHECKED;
  int choice = -1;
  for (int i = 0; i < kChoiceCount; ++i) {
    if (SendMessageA(GetDlgItem(dialog, kBlack + i), BM_GETCHECK, 0, 0) == BST_CHECKED) choice = i;
  }
  const bool choose = IsWindowEnabled(GetDlgItem(dialog, vorn::win32::kChoosePicture)) != FALSE;
  std::printf("speed=%d sound=%d choice=%d choose=%d\n", static_cast<int>(speed), sound ? 1 : 0,
              choice, choose ? 1 : 0);
  return 0;
}

}  // namespace

namespace {

LRESULT CALLBACK PatternProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    RECT left = client, right = client;
    left.right = right.left = client.right / 2;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &left, red);
    FillRect(dc, &right, green);
    DeleteObject(red);
    DeleteObject(green);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// The "desktop" a saver with the "Windows" background should show.
int ShowPattern() {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = PatternProc;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = "VornTestPattern";
  RegisterClassA(&window_class);
  CreateWindowExA(0, "VornTestPattern", "Vorn test pattern", WS_POPUP | WS_VISIBLE, 0, 0,
                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                  GetModuleHandleA(nullptr), nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}

}  // namespace

namespace {

BOOL CALLBACK FindList(HWND window, LPARAM found) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::strcmp(name, "SysListView32") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// The picture chooser's file list or preview pane; null when the chooser is not open.
HWND ChooserPart(const char* part) {
  HWND chooser = FindWindowA("#32770", "Open");
  if (chooser == nullptr) return nullptr;
  HWND found = nullptr;
  if (std::strcmp(part, "list") == 0) {
    EnumChildWindows(chooser, &FindList, reinterpret_cast<LPARAM>(&found));
    return found;
  }
  // The pane sits in the chooser's own part, a child dialog of the open dialog.
  HWND own = nullptr;
  while ((own = FindWindowExA(chooser, own, "#32770", nullptr)) != nullptr) {
    if ((found = GetDlgItem(own, vorn::win32::kChooserPreview)) != nullptr) return found;
  }
  return nullptr;
}

int PrintRect(HWND window) {
  if (window == nullptr) return 1;
  RECT rect{};
  GetWindowRect(window, &rect);
  std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
              rect.bottom - rect.top);
  return 0;
}

// The value as the registry keeps it, its text converted to UTF-8 for the script.
int PrintSetting(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Screen Vorn\\Screen Saver", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return 0;
  }
  wchar_t wide_name[256] = {};
  MultiByteToWideChar(CP_UTF8, 0, name, -1, wide_name, 255);
  wchar_t text[4096] = {};
  DWORD type = 0;
  DWORD size = sizeof text - sizeof(wchar_t);
  const LONG status =
      RegQueryValueExW(key, wide_name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return 0;
  char utf8[16384] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8 - 1, nullptr, nullptr);
  std::printf("%s|%s\n", type == REG_SZ ? "REG_SZ" : "OTHER", utf8);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (std::strcmp(argv[1], "show-pattern") == 0) return ShowPattern();
  if (std::strcmp(argv[1], "where-chooser") == 0 && argc == 3) {
    return PrintRect(ChooserPart(argv[2]));
  }
  if (std::strcmp(argv[1], "chooser-ok") == 0) {
    HWND chooser = FindWindowA("#32770", "Open");
    if (chooser == nullptr) return 1;
    PostMessageA(chooser, WM_COMMAND, IDOK, 0);
    return 0;
  }
  if (std::strcmp(argv[1], "setting") == 0 && argc == 3) return PrintSetting(argv[2]);
  if (std::strcmp(argv[1], "message-box") == 0 || std::strcmp(argv[1], "close-message-box") == 0) {
    HWND box = FindWindowA("#32770", vorn::saver::kBrowserNotFoundTitle);
    if (box == nullptr) return 1;
    if (argv[1][0] == 'c') {
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      return 0;
    }
    char text[256] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);  // a message box's text control
    char owner_title[128] = {};
    GetWindowTextA(GetWindow(box, GW_OWNER), owner_title, sizeof owner_title);
    std::printf("text=%s owner=%s\n", text, owner_title);
    return 0;
  }
  HWND dialog = Dialog();
  if (dialog == nullptr) {
    std::fprintf(stderr, "no configuration dialog\n");
    return 1;
  }
  const char* command = argv[1];
  if (std::strcmp(command, "dialog-state") == 0) return State(dialog);
  if (std::strcmp(command, "dialog-click") == 0 && argc == 3) {
    HWND control = GetDlgItem(dialog, std::atoi(argv[2]));
    if (control == nullptr) return 1;
    SendMessageA(control, BM_CLICK, 0, 0);
    return 0;
  }
  if (std::strcmp(command, "dialog-press") == 0 && argc == 3) {
    HWND control = GetDlgItem(dialog, std::atoi(argv[2]));
    if (control == nullptr) return 1;
    PostMessageA(control, BM_CLICK, 0, 0);
    return 0;
  }
  if (std::strcmp(command, "dialog-speed") == 0 && argc == 3) {
    HWND bar = GetDlgItem(dialog, vorn::win32::kSpeedBar);
    const int position = std::atoi(argv[2]);
    SendMessageA(bar, TBM_SETPOS, TRUE, position);
    // What the bar tells its dialog when the user lets the thumb go there.
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position),
                 reinterpret_cast<LPARAM>(bar));
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(bar));
    return 0;
  }
  if (std::strcmp(command, "where") == 0 && argc == 3) {
    HWND control = GetDlgItem(dialog, std::atoi(argv[2]));
    if (control == nullptr) return 1;
    RECT rect{};
    GetWindowRect(control, &rect);
    std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top);
    return 0;
  }
  if (std::strcmp(command, "visible") == 0 && argc == 3) {
    HWND control = GetDlgItem(dialog, std::atoi(argv[2]));
    return control != nullptr && IsWindowVisible(control) ? 0 : 3;
  }
  if (std::strcmp(command, "dialog-zoom") == 0 && argc == 3) {
    HWND list = GetDlgItem(dialog, vorn::win32::kZoomList);
    if (list == nullptr) return 1;
    SendMessageA(list, CB_SETCURSEL, std::atoi(argv[2]), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(vorn::win32::kZoomList, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    return 0;
  }
  if (std::strcmp(command, "dialog-page") == 0 && argc == 3) {
    HWND tabs = GetDlgItem(dialog, vorn::win32::kPageControl);
    const int page = std::atoi(argv[2]);
    // Moving the focus to a tab selects it, and the tab control tells its dialog, as a click
    // on the tab does. A tab control that has had no focus yet only takes it the first time.
    for (int i = 0; i < 2 && SendMessageA(tabs, TCM_GETCURSEL, 0, 0) != page; ++i) {
      SendMessageA(tabs, TCM_SETCURFOCUS, page, 0);
    }
    return SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == page ? 0 : 1;
  }
  if (std::strcmp(command, "zoom-state") == 0) {
    HWND list = GetDlgItem(dialog, vorn::win32::kZoomList);
    if (list == nullptr) return 1;
    std::printf("zoom=%d\n", static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0)));
    return 0;
  }
  if (std::strcmp(command, "where-dialog") == 0) {
    RECT rect{};
    GetWindowRect(dialog, &rect);
    std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top);
    return 0;
  }
  return 2;
}
