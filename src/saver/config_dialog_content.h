#pragma once

#include <array>
#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "scene/sheet_layout.h"

namespace vorn::saver {

// What the settings dialog shows on every platform, apart from its controls' state
// (ConfigDialogState): its texts, the maker's address behind the banner, the banner picture,
// the picture chooser's filters and preview, and the row of the background choices. Each
// platform's dialog takes its texts from here, so both say the same.

inline constexpr char kConfigCaption[] = "Screen Saver (Vorn)";
inline constexpr char kMakerAddress[] = "https://vorn.example.org/";

// The "Zoom" box on "Preferences" and its items, in the order of their stored numbers
// (ZoomMode).
inline constexpr char kZoomCaption[] = "Zoom";
inline constexpr std::array<const char*, 3> kZoomChoiceNames = {"As designed", "Sharp", "Fill"};

// The message when the About button finds no browser to start, and its box's title.
inline constexpr char kBrowserNotFound[] = "Current web-browser not found.";
inline constexpr char kBrowserNotFoundTitle[] = "Error";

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
// `box_height`: as large as fits with its proportions kept (shrunk or enlarged: the saver
// stretches a background over the whole playfield, so a small picture is previewed as it
// will be seen), centred. Empty for an empty picture or box. Every side of a picture that is
// not empty is at least one pixel long.
gfx::Rect FitInBox(int width, int height, int box_width, int box_height);

// Paints the picture chooser's preview: `box` filled with `face`, then `picture` scaled into
// the place FitInBox gives. An empty picture (a file that cannot be read as a bitmap, a
// folder, nothing selected) leaves the plain face.
void PaintChooserPreview(gfx::Bitmap& box, const gfx::Bitmap& picture, gfx::Color face);

// One item of a row of controls laid out side by side: its left edge and width, from the
// row's left edge.
struct RowItem {
  int left;
  int width;
  friend bool operator==(const RowItem&, const RowItem&) = default;
};

// The pixels the background choices keep between one caption and the next circle when the
// row is too narrow for all of them.
inline constexpr int kMinChoiceGap = 5;

// Lays out a row `room` wide of items that need the widths `needed`: each as wide as it
// needs, left to right, the room left over shared out as equal gaps between them (a single
// item starts at the left). When they need more than the room, each is cut in proportion so
// that gaps of `min_gap` still fit. Every item stays inside the row and none overlaps the
// next. The numbers are of one unit throughout (the Windows dialog uses 96-DPI pixels).
std::vector<RowItem> LayOutRow(std::span<const int> needed, int room, int min_gap);

}  // namespace vorn::saver
