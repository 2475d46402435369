#pragma once
// Starting vorn.scr from a test under Wine and waiting for it while serving our own windows.
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace vorn::win32::test {

// vorn.scr's path from VORN_SCR; a Unix path (as CTest hands it over) becomes the Z: path
// under which Wine shows the whole file system.
inline std::string SaverPath() {
  const char* path = std::getenv("VORN_SCR");
  std::string result = path != nullptr ? path : "vorn.scr";
  if (!result.empty() && result[0] == '/') {
    for (char& c : result)
      if (c == '/') c = '\\';
    result = "Z:" + result;
  }
  return result;
}

// Serves this thread's messages for up to `milliseconds` or until `done` says so, checking
// every few tens of milliseconds. Returns whether `done` became true.
template <typename Done>
bool PumpUntil(Done done, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (done()) return true;
    if (GetTickCount() - start >= milliseconds) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

// One run of vorn.scr with the given arguments.
class SaverProcess {
 public:
  explicit SaverProcess(const std::vector<std::string>& args) {
    std::string command(1, '"');
    command += SaverPath();
    command += '"';
    for (const std::string& arg : args) command += " " + arg;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    started_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &info_) != FALSE;
  }
  ~SaverProcess() {
    if (!started_) return;
    if (Running()) TerminateProcess(info_.hProcess, 99);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  SaverProcess(const SaverProcess&) = delete;
  SaverProcess& operator=(const SaverProcess&) = delete;

  bool started() const { return started_; }
  bool Running() const {
    return started_ && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
  }

  // The exit code once the process has ended within `milliseconds` (our messages served
  // meanwhile); nullopt when it still runs.
  std::optional<DWORD> WaitExit(DWORD milliseconds) {
    if (!started_) return std::nullopt;
    if (!PumpUntil([this] { return !Running(); }, milliseconds)) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION info_{};
};

// Generous limits for a loaded machine: the first start of a program in a Wine prefix
// takes several seconds.
inline constexpr DWORD kAppearWithin = 60000;
inline constexpr DWORD kEndWithin = 30000;

// A plain top-level window of this test, white, `width` x `height` at (x, y).
inline HWND MakeWindow(const char* title, DWORD style, int x, int y, int width, int height) {
  static const ATOM kClass = [] {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    window_class.lpszClassName = "VornTestWindow";
    return RegisterClassA(&window_class);
  }();
  (void)kClass;
  return CreateWindowExA(0, "VornTestWindow", title, style, x, y, width, height, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

inline std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

inline std::string TextOf(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

}  // namespace vorn::win32::test
