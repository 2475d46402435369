#pragma once

#include <array>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "scene/sheet_layout.h"

namespace vorn::saver {

// What the settings dialog shows on every platform, apart from its controls' state
// (ConfigDialogState): its caption, the maker's address behind the banner, the banner picture
// and the picture chooser's preview.

inline constexpr char kConfigCaption[] = "Screen Saver (Vorn)";
inline constexpr char kMakerAddress[] = "https://vorn.example.org/";

// The banner of the "About" box: the logo of the main sprite sheet, scaled into 250 x 38.
inline constexpr int kBannerWidth = 250;
inline constexpr int kBannerHeight = 38;
inline constexpr gfx::Rect kLogoRegion = scene::sheet::kLogo;

// The banner picture cut from the main sprite sheet (the scene form's Image1); black when the
// sheet is too small to hold the logo.
gfx::Bitmap MakeBanner(const gfx::Bitmap& main_sheet);

// The picture chooser's filters: a caption and the file name pattern it lets through.
struct PictureFilter {
  const char* caption;
  const char* extension;  // with its dot, compared without regard to ASCII case
};
inline constexpr std::array<PictureFilter, 2> kPictureFilters = {{
    {"Bitmaps (*.bmp)", ".bmp"},
    {"Device Independent Bitmap (*.dib)", ".dib"},
}};

// The place of a picture of `width` x `height` in a preview box of `box_width` x
// `box_height`: as large as fits with its proportions kept, centred. Empty for an empty
// picture or box. Every side of a picture that is not empty is at least one pixel long.
gfx::Rect FitInBox(int width, int height, int box_width, int box_height);

// Paints the picture chooser's preview: `box` black, then `picture` scaled into the place
// FitInBox gives. An empty picture (a file that cannot be read as a bitmap) leaves it black.
void PaintChooserPreview(gfx::Bitmap& box, const gfx::Bitmap& picture);

}  // namespace vorn::saver
