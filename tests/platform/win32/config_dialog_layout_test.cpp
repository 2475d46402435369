// The configuration dialog's row of background choices at the DPI the dialog opens at and
// after it is told of another one (WM_DPICHANGED, as when it is moved to a monitor of another
// DPI): each choice inside its group box, left to right, none overlapping the next, each as
// wide as the button says it needs, and the row across the whole box. The process is DPI aware, so
// the dialog opens at the system's DPI; zoom_dpi_e2e.sh runs this test in prefixes of 96, 120 and
// 144 DPI and names the one it expects in VORN_DIALOG_DPI.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it builds on.
#include <commctrl.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "config_dialog.h"
#include "dpi.h"

namespace vorn::win32 {
namespace {

// The DPIs the dialog is moved through after it opened, skipping the one it is at.
constexpr std::array<UINT, 4> kChangedDpis = {120, 144, 96, 192};
// The background choices' group box is 36 pixels high at 96 DPI, and their row keeps 6
// pixels from its sides.
constexpr int kBoxHeight = 36;
constexpr int kRowMargin = 6;

// A control's rectangle in the dialog's client coordinates.
RECT InDialog(HWND dialog, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string Text(const RECT& r) {
  std::ostringstream out;
  out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
  return out.str();
}

// What is wrong with the row of choices of a dialog laid out for `dpi`; empty when nothing is.
std::string RowFaults(HWND dialog, UINT dpi) {
  std::ostringstream faults;
  const RECT box = InDialog(dialog, GetDlgItem(dialog, kBackgroundBox));
  // The box shows which DPI the dialog laid itself out for: a change it ignored is a fault.
  const int box_height = box.bottom - box.top;
  if (std::abs(box_height - ScaleToDpi(kBoxHeight, dpi)) > 1) {
    faults << "the group box is " << box_height << " high, not laid out for " << dpi << " DPI; ";
  }
  RECT last{box.left, box.top, box.left, box.top};
  for (int i = 0; i < kChoiceCount; ++i) {
    HWND choice = GetDlgItem(dialog, kBlack + i);
    const RECT r = InDialog(dialog, choice);
    const std::string where = "choice " + std::to_string(i) + " at " + Text(r);
    if (r.left < box.left || r.right > box.right || r.top < box.top || r.bottom > box.bottom) {
      faults << where << " is not inside the box " << Text(box) << "; ";
    }
    if (r.left < last.right) faults << where << " overlaps or precedes " << Text(last) << "; ";
    SIZE ideal{};
    if (SendMessageA(choice, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) &&
        r.right - r.left < ideal.cx) {
      faults << where << " is narrower than the " << ideal.cx << " pixels it needs; ";
    }
    last = r;
  }
  // The room left over is shared out between the choices, so the row reaches across the box
  // up to its margin (and the rounding of the gaps), whatever the DPI.
  if (box.right - last.right > ScaleToDpi(kRowMargin + 3, dpi)) {
    faults << "the row ends at " << last.right << ", short of the box's right edge " << box.right
           << "; ";
  }
  return faults.str();
}

// Finds the dialog of this process, checks its row where it opened and after each change of
// DPI, and closes it with Cancel. Runs on a thread of its own while RunConfiguration holds
// the main thread in the dialog's modal loop.
class DialogDriver {
 public:
  DialogDriver() { thread_ = CreateThread(nullptr, 0, &DialogDriver::Main, this, 0, nullptr); }
  void Join() {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
  }

  UINT opened_dpi = 0;
  // One line for each layout looked at: the DPI and its faults (empty when it is right).
  std::vector<std::pair<UINT, std::string>> layouts;
  std::string trouble;

 private:
  static DWORD WINAPI Main(void* self) {
    static_cast<DialogDriver*>(self)->Drive();
    return 0;
  }
  static HWND FindDialog() {
    HWND dialog = nullptr;
    while ((dialog = FindWindowExA(nullptr, dialog, "#32770", saver::kConfigCaption)) != nullptr) {
      DWORD process = 0;
      GetWindowThreadProcessId(dialog, &process);
      if (process == GetCurrentProcessId() && IsWindowVisible(dialog)) return dialog;
    }
    return nullptr;
  }
  void Drive() {
    HWND dialog = nullptr;
    for (int i = 0; i < 600 && (dialog = FindDialog()) == nullptr; ++i) Sleep(50);
    if (dialog == nullptr) {
      trouble = "the dialog did not open";
      return;
    }
    opened_dpi = WindowDpi(dialog);
    layouts.emplace_back(opened_dpi, RowFaults(dialog, opened_dpi));
    for (UINT dpi : kChangedDpis) {
      if (dpi == layouts.back().first) continue;
      RECT suggested{};
      GetWindowRect(dialog, &suggested);
      SendMessageA(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
      layouts.emplace_back(dpi, RowFaults(dialog, dpi));
    }
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }

  HANDLE thread_ = nullptr;
};

TEST(ConfigDialogLayout, BackgroundChoicesInsideTheirBoxLeftToRightAtEveryDpi) {
  // Aware of the system's DPI, so the dialog opens laid out for it rather than for 96.
  SetProcessDPIAware();
  DialogDriver driver;
  RunConfiguration(nullptr);
  driver.Join();
  ASSERT_EQ(driver.trouble, "");
  if (const char* expected = std::getenv("VORN_DIALOG_DPI")) {
    EXPECT_EQ(driver.opened_dpi, static_cast<UINT>(std::atoi(expected)));
  }
  ASSERT_GE(driver.layouts.size(), kChangedDpis.size());
  for (const auto& [dpi, faults] : driver.layouts) {
    EXPECT_EQ(faults, "") << "opened at " << driver.opened_dpi << " DPI, laid out for " << dpi;
  }
}

}  // namespace
}  // namespace vorn::win32
