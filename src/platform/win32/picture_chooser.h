#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "saver/background.h"

namespace vorn::win32 {

// The control identifier of the chooser's preview pane, inside the chooser's own part of the
// open dialog (for tests that look at it), and the pixels between the pane's edge and the
// area the picture is fitted into.
inline constexpr int kChooserPreview = 1201;
inline constexpr int kChooserPreviewInset = 2;

// The picture chooser of the configuration dialog: the system's open dialog, explorer style,
// with a preview pane at its right that shows the selected file, read through `pictures`
// (our own BMP reader) and drawn whole in its proportions. A selection that is no picture, a
// folder, or nothing previews as an empty pane.
//
// The filter offers saver::kPictureFilters (bitmaps, device-independent bitmaps); the dialog
// opens in `initial_folder` with `current_file` as its file name (both UTF-8, either may be
// empty). Modal to `owner`; main thread. Returns the confirmed file's full name in UTF-8, or
// nullopt when the user cancelled or the dialog could not be shown.
std::optional<std::string> ChoosePicture(HWND owner, const std::string& initial_folder,
                                         const std::string& current_file,
                                         saver::PictureFiles& pictures);

}  // namespace vorn::win32
