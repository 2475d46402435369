// A stand-in for the system's MPR.DLL, installed as mpr.dll in the test prefix's system
// directory and chosen over Wine's own with WINEDLLOVERRIDES=mpr=n. Its PwdChangePasswordA
// writes the arguments it was called with to the file VORN_MPR_LOG names, so the test sees
// what the saver's password change asked of the system.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

extern "C" __declspec(dllexport) DWORD WINAPI PwdChangePasswordA(LPCSTR provider, HWND parent,
                                                                 DWORD reserved1,
                                                                 LPVOID reserved2) {
  const char* path = std::getenv("VORN_MPR_LOG");
  if (path == nullptr) return 0;
  std::FILE* file = std::fopen(path, "ab");
  if (file == nullptr) return 0;
  std::fprintf(file, "PwdChangePasswordA provider=%s parent=%lld reserved=%lu,%llu\n",
               provider != nullptr ? provider : "(null)",
               static_cast<long long>(reinterpret_cast<INT_PTR>(parent)),
               static_cast<unsigned long>(reserved1),
               static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(reserved2)));
  std::fclose(file);
  return 0;
}
