// A stand-in for the system's screen-saver password library, installed as PASSWORD.CPL in the
// test prefix's system directory. VerifyScreenSavePwd keeps serving the caller's messages for
// a while, as the system's modal dialog would (VORN_PASSWORD_WAIT_MS, 500 by default), then
// answers from a file the test writes: "1" accepts, anything else refuses. Each call is
// logged when it begins (with whether the cursor is showing) and when it answers (with the
// class and caption of the window it was given), so the test sees that it was asked, by
// which window, and can look at the screen while the "dialog" is open. When the saver frees
// the library, at the end of every exit attempt, a last line tells whether the saver's main
// thread shows the cursor and whether the saver-running flag is on at that moment.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool Accepted() {
  const char* path = std::getenv("VORN_PASSWORD_ANSWER");
  if (path == nullptr) return false;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  const int first = std::fgetc(file);
  std::fclose(file);
  return first == '1';
}

void Log(const char* line) {
  const char* path = std::getenv("VORN_PASSWORD_LOG");
  if (path == nullptr) return;
  std::FILE* file = std::fopen(path, "ab");
  if (file == nullptr) return;
  std::fputs(line, file);
  std::fclose(file);
}

// The system's flag that a screen saver runs, as the saver's own process sees it.
int SaverRunningFlag() {
  BOOL running = FALSE;
  if (!SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0)) return -1;
  return running ? 1 : 0;
}

bool CursorShowing() {
  CURSORINFO info{};
  info.cbSize = sizeof(info);
  return GetCursorInfo(&info) && (info.flags & CURSOR_SHOWING) != 0;
}

// Whether the calling thread's own display count shows the cursor, left as it was. (The
// cursor information above is the foreground window's, which is gone once the saver's window
// has closed.)
bool ThreadShowsCursor() {
  const int count = ShowCursor(FALSE) + 1;
  ShowCursor(TRUE);
  return count >= 0;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // Freed by the saver (not at the process's end, when nothing may be asked any more).
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    char line[128];
    std::snprintf(line, sizeof line, "freed cursor=%d running=%d\n", ThreadShowsCursor() ? 1 : 0,
                  SaverRunningFlag());
    Log(line);
  }
  return TRUE;
}

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
  char line[512];
  std::snprintf(line, sizeof line, "begin cursor=%d running=%d\n", CursorShowing() ? 1 : 0,
                SaverRunningFlag());
  Log(line);
  // A modal loop: the saver's frames go on meanwhile.
  const char* wait = std::getenv("VORN_PASSWORD_WAIT_MS");
  const DWORD until = GetTickCount() + (wait != nullptr ? std::strtoul(wait, nullptr, 10) : 500);
  while (static_cast<LONG>(until - GetTickCount()) > 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  const bool accepted = Accepted();
  char window_class[128] = {};
  char caption[128] = {};
  GetClassNameA(owner, window_class, sizeof window_class);
  GetWindowTextA(owner, caption, sizeof caption);
  std::snprintf(line, sizeof line, "asked class=%s caption=%s answer=%d\n", window_class, caption,
                accepted ? 1 : 0);
  Log(line);
  return accepted ? TRUE : FALSE;
}
