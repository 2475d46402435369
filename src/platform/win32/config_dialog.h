#pragma once

#include <windows.h>

#include "saver/config_dialog_content.h"

namespace vorn::win32 {

// The dialog's control identifiers. OK and Cancel are the system's IDOK and IDCANCEL, so
// Enter and Esc reach them; the four background choices follow kBlack in their order.
enum ConfigControl : int {
  kPageControl = 100,
  kBanner,
  kSound,
  kSpeedBar,
  kSlowLabel,
  kFastLabel,
  kChoosePicture,
  kPreviewPanel,
  kBlack,
};
inline constexpr int kChoiceCount = 4;
// The "Zoom" list on "Preferences", after the background choices' identifiers.
inline constexpr int kZoomList = kBlack + kChoiceCount;
inline constexpr int kZoomChoiceCount = static_cast<int>(saver::kZoomChoiceNames.size());
// The group box around the background choices on "Background".
inline constexpr int kBackgroundBox = kZoomList + 1;

// The configuration mode: the settings dialog, modal, owned by `owner` when that is not null
// (the display settings' window, which stays disabled while the dialog is open and is
// enabled and brought to the front after it). OK stores all seven settings and "Zoom", Cancel and
// the close box store nothing. Returns when the dialog has closed.
void RunConfiguration(HWND owner);

}  // namespace vorn::win32
