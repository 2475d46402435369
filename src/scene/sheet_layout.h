#pragma once

#include <cstdint>

#include "gfx/color.h"

// Where every picture lies in the built-in bitmaps: the regions of the main sprite sheet the
// game cuts from, and the sizes and cells of the birth strip and the title picture. Written
// here once; the actors, the settings dialog's banner, the tests and the asset generator
// (tools/assets/sheet_layout.py reads this file) all take their coordinates from it.
//
// Keep each entry on one line in the form `inline constexpr <type> k<Name>{...};` or
// `inline constexpr std::int32_t k<Name> = <n>;`: the generator's reader knows only that.
// Rectangles are (left, top, right, bottom) with the right and bottom edges exclusive.
namespace vorn::scene::sheet {

// A region of equal cells: `columns` cells of width x height to a row, the first row at
// y = top, `count` cells in all. Cell f lies at ((f mod columns) width, top + (f div columns)
// height).
struct CellGrid {
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t columns = 0;
  std::int32_t count = 0;

  constexpr gfx::Rect Cell(std::int32_t f) const {
    const std::int32_t left = f % columns * width;
    const std::int32_t cell_top = top + f / columns * height;
    return {left, cell_top, left + width, cell_top + height};
  }
  constexpr std::int32_t Rows() const { return (count + columns - 1) / columns; }
  // The rectangle the whole grid covers.
  constexpr gfx::Rect Bounds() const { return {0, top, columns * width, top + Rows() * height}; }
};

// ---- the main sprite sheet (Image1) ----

inline constexpr std::int32_t kMainSheetWidth = 384;
inline constexpr std::int32_t kMainSheetHeight = 1344;
// Its background, left out wherever one of its cells is drawn; no picture pixel has it.
inline constexpr gfx::Color kMainSheetBackground = gfx::Rgb(1, 1, 1);

// The ship seen from above, one cell per heading (cell 0 points up, then counter-clockwise).
inline constexpr CellGrid kShipCells{0, 64, 64, 6, 36};
// The large asteroid turning.
inline constexpr CellGrid kAsteroidCells{384, 64, 64, 6, 36};
// The fragment in its three shapes; the first is the fragment's own.
inline constexpr CellGrid kFragment1Cells{768, 32, 32, 12, 12};
inline constexpr CellGrid kFragment2Cells{800, 32, 32, 12, 12};
inline constexpr CellGrid kFragment3Cells{832, 32, 32, 12, 12};
// The splinter turning.
inline constexpr CellGrid kSplinterCells{864, 16, 16, 24, 24};
// The explosion: a flash that grows and fades. Its bottom six rows stay background, since
// the wave-number glyphs are cut from y 938.
inline constexpr CellGrid kExplosionCells{880, 64, 64, 6, 6};
// Ship debris: each row shrinks to an empty last cell; the fourth row serves two pieces.
inline constexpr CellGrid kDebris1Cells{1088, 64, 64, 6, 6};
inline constexpr CellGrid kDebris2Cells{1152, 64, 64, 6, 6};
inline constexpr CellGrid kDebris3Cells{1216, 32, 32, 12, 12};
inline constexpr CellGrid kDebris4Cells{1248, 32, 32, 12, 12};
// A further row of small debris that nothing cuts from.
inline constexpr gfx::Rect kSpareDebris{0, 1280, 384, 1309};

// The life icon of the status panel: ship cell 0, drawn at half size.
inline constexpr gfx::Rect kLifeIcon{0, 0, 64, 64};

// The digit glyphs: glyph k in the 16-pixel column from x = 16 k, twelve columns to a row,
// digits 0 to 9 in the first ten. Their strokes fill the rows kDigitStrokeTop up to
// kDigitStrokeBottom (exclusive), so the cells cut from y 938 and from y 942 both hold them.
inline constexpr std::int32_t kGlyphWidth = 16;
inline constexpr std::int32_t kGlyphColumns = 12;
inline constexpr std::int32_t kDigitCount = 10;
inline constexpr std::int32_t kDigitStrokeTop = 944;
inline constexpr std::int32_t kDigitStrokeBottom = 955;

// A way of cutting the digit glyphs: cells `height` high from y = top, rows `pitch` apart.
struct GlyphGrid {
  std::int32_t top = 0;
  std::int32_t pitch = 0;
  std::int32_t height = 0;

  constexpr gfx::Rect Cell(std::int32_t v) const {
    const std::int32_t left = kGlyphWidth * (v % kGlyphColumns);
    const std::int32_t cell_top = top + pitch * (v / kGlyphColumns);
    return {left, cell_top, left + kGlyphWidth, cell_top + height};
  }
};

// The wave number's glyph, cut from y 938; the score's and the gear's, cut 4 pixels lower.
inline constexpr GlyphGrid kWaveGlyphs{938, 20, 20};
inline constexpr GlyphGrid kScoreGlyphs{942, 20, 20};
inline constexpr GlyphGrid kGearGlyphs{942, 19, 19};

// Single pictures. The score and gear cells reach down to y 962, so the ring keeps its
// drawing below that row although its region starts at 959.
inline constexpr gfx::Rect kLevelLabel{164, 942, 240, 958};  // "LEVEL#"
inline constexpr gfx::Rect kShieldRing{0, 959, 70, 1029};
inline constexpr gfx::Rect kLogo{70, 970, 370, 1015};            // the maker's banner, 300 x 45
inline constexpr gfx::Rect kCardProblems{0, 1032, 192, 1086};    // "Problems?"
inline constexpr gfx::Rect kCardGoodLuck{192, 1032, 320, 1086};  // "Good Luck!"
inline constexpr gfx::Rect kCardTheEnd{0, 1309, 127, 1339};      // "The End..."
inline constexpr gfx::Rect kSpeedLabel{127, 1311, 320, 1341};    // "speed" and the gear's box

// ---- the birth strip (Image3): a ring of light in nine frames, one column ----

inline constexpr std::int32_t kBirthStripWidth = 230;
inline constexpr std::int32_t kBirthStripHeight = 2295;
inline constexpr CellGrid kBirthCells{0, 230, 255, 1, 9};

// ---- the title picture (Image5), used whole ----

inline constexpr std::int32_t kTitleWidth = 480;
inline constexpr std::int32_t kTitleHeight = 240;
inline constexpr gfx::Rect kTitlePicture{0, 0, 480, 240};

// The regions hang together as the catalogue has them.
static_assert(kLifeIcon == kShipCells.Cell(0));
static_assert(kShipCells.Bounds() == gfx::Rect{0, 0, 384, 384});
static_assert(kAsteroidCells.Bounds().top == kShipCells.Bounds().bottom);
static_assert(kExplosionCells.Bounds().bottom == kDigitStrokeTop);
static_assert(kWaveGlyphs.Cell(0).bottom > kDigitStrokeBottom);
static_assert(kDebris4Cells.Bounds().bottom == kSpareDebris.top);
static_assert(kSpeedLabel.bottom <= kMainSheetHeight);
static_assert(kBirthCells.Bounds() == gfx::Rect{0, 0, kBirthStripWidth, kBirthStripHeight});
static_assert(kTitlePicture == gfx::Rect{0, 0, kTitleWidth, kTitleHeight});

}  // namespace vorn::scene::sheet
