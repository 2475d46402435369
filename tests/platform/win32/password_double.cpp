// A stand-in for the system's screen-saver password library, installed as PASSWORD.CPL in the
// test prefix's system directory. VerifyScreenSavePwd keeps serving the caller's messages for
// a moment, as the system's modal dialog would, then answers from a file the test writes:
// "1" accepts, anything else refuses. Every call is logged with the class and caption of the
// window it was given, so the test sees that it was asked and by which window.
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

void Log(HWND owner, bool accepted) {
  const char* path = std::getenv("VORN_PASSWORD_LOG");
  if (path == nullptr) return;
  char window_class[128] = {};
  char caption[128] = {};
  GetClassNameA(owner, window_class, sizeof window_class);
  GetWindowTextA(owner, caption, sizeof caption);
  std::FILE* file = std::fopen(path, "ab");
  if (file == nullptr) return;
  std::fprintf(file, "asked class=%s caption=%s answer=%d\n", window_class, caption,
               accepted ? 1 : 0);
  std::fclose(file);
}

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
  // Half a second of a modal loop: the saver's frames go on meanwhile.
  const DWORD until = GetTickCount() + 500;
  while (static_cast<LONG>(until - GetTickCount()) > 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  const bool accepted = Accepted();
  Log(owner, accepted);
  return accepted ? TRUE : FALSE;
}
