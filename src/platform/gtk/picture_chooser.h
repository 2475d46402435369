#pragma once

#include <gtk/gtk.h>

#include <string>

#include "saver/background.h"

namespace vorn::gtk {

// The title of the picture chooser's window.
inline constexpr char kChooserTitle[] = "Open";
// The size of the chooser's preview of the selected picture.
inline constexpr int kChooserPreviewWidth = 160;
inline constexpr int kChooserPreviewHeight = 120;
// The chooser's first size.
inline constexpr int kChooserWidth = 760;
inline constexpr int kChooserHeight = 520;

// "Choose picture": a file chooser, modal over `parent`, with the two picture filters and a
// preview of the selected file drawn by our own BMP reader through `pictures` (a file that
// cannot be read previews black). It opens in `initial_folder` (when that is not empty)
// with `current_file` selected (when that is not empty). Returns the full name of the file
// the user confirmed, or empty when the chooser was cancelled or closed. Main thread.
std::string ChoosePicture(GtkWindow* parent, const std::string& initial_folder,
                          const std::string& current_file, saver::PictureFiles& pictures);

}  // namespace vorn::gtk
