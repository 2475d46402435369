// Preview start/stop stress: a host window is destroyed at moments spread over the first
// half second of a preview's life, start included, and every preview must end with exit code
// 0 within a second of that, on top of what Wine itself takes to start and end a process.
//
//   win32_preview_stress SAVER RUNS SPREAD_MS
//       first RUNS runs of this program's own trivial preview (Wine's own cost of starting
//       and ending a process that way), then RUNS runs of SAVER /p <host>; prints every run
//       and a summary of each. Exit code 0 when every saver run ended with 0 within 1 s plus
//       the trivial preview's worst time.
//   win32_preview_stress /p HWND
//       the trivial preview: a child window in HWND and a message loop that ends with the
//       host, nothing else.
//
// A Unix path for SAVER (as CTest hands it over) is taken as the Z: path Wine shows it under.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "process_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kEndBound = 1000;      // ms from the host's end to the preview's
constexpr DWORD kGiveUpAfter = 15000;  // a run still going then is ended by force

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Serves this thread's messages (the preview's child sends to its parent, our host) until
// `deadline` or until `handle` is signalled. Whether it was.
bool ServeUntil(Clock::time_point deadline, HANDLE handle) {
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) {
      return handle != nullptr && WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
    }
    const DWORD wait =
        static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    const DWORD result =
        MsgWaitForMultipleObjects(handle != nullptr ? 1 : 0, &handle, FALSE, wait, QS_ALLINPUT);
    if (handle != nullptr && result == WAIT_OBJECT_0) return true;
  }
}

std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') {
    std::replace(path.begin(), path.end(), '/', '\\');
    path = "Z:" + path;
  }
  return path;
}

struct Run {
  double destroyed_at;  // ms after the process was started
  double ended_after;   // ms after the host was destroyed; negative: did not end by itself
  DWORD exit_code;
};

Run RunOnce(const std::string& program, double destroy_at_ms) {
  // Shown without being activated: Wine's X11 driver leaves such a plain popup to itself,
  // whereas it hands an active one to the window manager and then waits up to 2 s, with no
  // window manager on the virtual screen, for it to be withdrawn before destroying it.
  HWND host = vorn::win32::test::MakeWindow("Vorn preview stress host", WS_POPUP, 40, 40, 152, 112);
  SetWindowPos(host, HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  std::string command = "\"" + program + "\" /p " +
                        std::to_string(static_cast<long long>(reinterpret_cast<INT_PTR>(host)));
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    DestroyWindow(host);
    return {destroy_at_ms, -1, GetLastError()};
  }
  const auto started = Clock::now();
  ServeUntil(started + std::chrono::microseconds(static_cast<long long>(destroy_at_ms * 1000)),
             nullptr);
  const auto destroyed = Clock::now();
  DestroyWindow(host);
  Run run{Milliseconds(destroyed - started), -1, STILL_ACTIVE};
  if (ServeUntil(destroyed + std::chrono::milliseconds(kGiveUpAfter), process.hProcess)) {
    run.ended_after = Milliseconds(Clock::now() - destroyed);
    GetExitCodeProcess(process.hProcess, &run.exit_code);
  } else {
    TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, 5000);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

struct Summary {
  double worst = 0;     // ms from the host's end to the process's, the slowest run
  double worst_at = 0;  // when its host was destroyed
  std::vector<Run> runs;
};

// Runs `runs` previews of `program`, the host destroyed at moments spread evenly over
// 0..spread_ms, and prints them.
Summary Series(const char* name, const std::string& program, int runs, double spread_ms) {
  Summary summary;
  for (int i = 0; i < runs; ++i) {
    const double at = runs > 1 ? spread_ms * i / (runs - 1) : 0;
    const Run run = RunOnce(program, at);
    const double ended = run.ended_after < 0 ? kGiveUpAfter : run.ended_after;
    if (ended > summary.worst) {
      summary.worst = ended;
      summary.worst_at = run.destroyed_at;
    }
    summary.runs.push_back(run);
    std::printf("%s run %2d: host destroyed at %6.1f ms, ended %s%7.1f ms later, exit %lu\n", name,
                i + 1, run.destroyed_at, run.ended_after < 0 ? "NOT within " : "", ended,
                static_cast<unsigned long>(run.exit_code));
    std::fflush(stdout);
  }
  return summary;
}

// The runs that did not end with 0 within `bound` ms; prints the summary line.
int Judge(const char* name, const Summary& summary, double bound) {
  int broken = 0, over_a_second = 0;
  for (const Run& run : summary.runs) {
    if (run.ended_after < 0 || run.ended_after > bound || run.exit_code != 0) ++broken;
    if (run.ended_after < 0 || run.ended_after > kEndBound) ++over_a_second;
  }
  std::printf(
      "%s: %zu runs, worst end %.1f ms after the host (destroyed at %.1f ms); %d over "
      "1 s; %d not ended with 0 within %.0f ms\n",
      name, summary.runs.size(), summary.worst, summary.worst_at, over_a_second, broken, bound);
  std::fflush(stdout);
  return broken;
}

// The trivial preview: what any preview must do, and nothing more.
LRESULT CALLBACK TrivialProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wparam, lparam);
}

int TrivialPreview(HWND parent) {
  RECT host{};
  if (!IsWindow(parent) || !GetWindowRect(parent, &host)) return 0;
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = TrivialProc;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = "VornTrivialPreview";
  RegisterClassA(&window_class);
  HWND child = CreateWindowExA(0, "VornTrivialPreview", "", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0,
                               0, host.right - host.left, host.bottom - host.top, parent, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  if (child == nullptr) return 0;
  // The same watch on the host as the saver's, so both end by the same means.
  SetTimer(nullptr, 0, 100, nullptr);
  MSG message;
  while (IsWindow(parent) && IsWindow(child) && GetMessageA(&message, nullptr, 0, 0) > 0) {
    DispatchMessageA(&message);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "/p") == 0) {
    return TrivialPreview(reinterpret_cast<HWND>(static_cast<INT_PTR>(std::atoll(argv[2]))));
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: win32_preview_stress SAVER RUNS SPREAD_MS\n");
    return 2;
  }
  const int runs = std::atoi(argv[2]);
  const double spread = std::atof(argv[3]);
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);

  // Wine's own floor first: how long a preview that does nothing but end takes to be gone,
  // process start and end included, on this machine now. The saver gets the second of the
  // rule on top of that, so a loaded machine makes the figures worse but not the verdict.
  const Summary floor = Series("trivial", self, runs, spread);
  const int floor_broken = Judge("trivial", floor, kGiveUpAfter);
  const Summary saver = Series("vorn.scr", WindowsPath(argv[1]), runs, spread);
  const int broken = Judge("vorn.scr", saver, kEndBound + floor.worst);
  return broken == 0 && floor_broken == 0 ? 0 : 1;
}
