// A stand-in for the browser registered for web pages: it writes the command line it was
// started with and the show state it was asked for to the file named by VORN_BROWSER_LOG,
// and ends. The dialog's About button starts it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const char* path = std::getenv("VORN_BROWSER_LOG");
  if (path == nullptr) return 1;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  GetStartupInfoA(&startup);
  std::FILE* file = std::fopen(path, "ab");
  if (file == nullptr) return 1;
  std::fprintf(file, "flags=%lu show=%u\ncommand=%s\n",
               static_cast<unsigned long>(startup.dwFlags & STARTF_USESHOWWINDOW),
               static_cast<unsigned>(startup.wShowWindow), GetCommandLineA());
  std::fclose(file);
  return 0;
}
