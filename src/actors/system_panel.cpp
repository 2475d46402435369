#include "actors/system_panel.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "actors/actor_list.h"
#include "actors/rocket.h"
#include "scene/animate.h"
#include "scene/game_state.h"
#include "scene/sheet_layout.h"

namespace vorn::actors {

namespace {

// The wave's glyph, cut from y 938, and the score's and gear's, cut 4 pixels lower. A value
// past the digits lands on whatever the glyph grid's arithmetic reaches.
gfx::Rect WaveGlyph(std::int32_t v) {
  return scene::sheet::kWaveGlyphs.Cell(v);
}
gfx::Rect ScoreGlyph(std::int32_t v) {
  return scene::sheet::kScoreGlyphs.Cell(v);
}
gfx::Rect GearGlyph(std::int32_t v) {
  return scene::sheet::kGearGlyphs.Cell(v);
}

void Bar(gfx::Canvas& Canvas, gfx::Color color, std::int32_t y, std::int32_t value,
         std::int32_t full) {
  Canvas.pen.color = color;
  Canvas.pen.width = 4;
  Canvas.MoveTo(0, y);
  Canvas.LineTo(Trunc(160.0 * value / full), y);
}

}  // namespace

void TSystemPanel::DrawCell(gfx::Canvas& Canvas, const gfx::Rect& to, const gfx::Bitmap& sheet,
                            const gfx::Rect& from) {
  const std::int32_t width = to.Width();
  const std::int32_t height = to.Height();
  // A cell of its own size is a plain copy already; one reaching past the sheet keeps what
  // lies under its missing pixels, which a kept picture would not.
  const bool inside = from.left >= 0 && from.top >= 0 && from.right <= sheet.width() &&
                      from.bottom <= sheet.height();
  if ((width == from.Width() && height == from.Height()) || width <= 0 || height <= 0 || !inside) {
    Canvas.CopyRect(to, sheet, from);
    return;
  }
  // Scaling maps each target pixel to a source pixel by its place in `to` alone, so the kept
  // cell clipped here gives exactly what scaling the clipped part would.
  Canvas.CopyRect(to, Animate->ScaledCell(sheet, from, width, height), {0, 0, width, height});
}

std::int32_t TSystemPanel::HalfScreen() const {
  // The one place that reads the display's width. Past 1024 pixels the middle of the
  // display would put the label, the wave and the score right of the 800-pixel back buffer,
  // where they are clipped away; wider displays keep the 1024 layout, whose parts all fit.
  return std::min(world().ScreenWidth, kWidestLayout) / 2;
}

void TSystemPanel::Step(gfx::Canvas& Canvas, TActorList& Actors, std::int32_t Index) {
  if (Animate == nullptr || Animate->Ship == nullptr) return;
  const scene::GameState& Game = world();
  const TRocket& ship = *Animate->Ship;
  if (ship.Sheet == nullptr) throw std::logic_error("status panel: the ship has no sheet");
  const gfx::Bitmap& sheet = *ship.Sheet;

  // Lives, as ships pointing up at half size. Icons past the right edge would be clipped
  // anyway, so the count stops there.
  const std::int32_t field_width = Canvas.bitmap().width();
  for (std::int32_t i = 0; i < Animate->Lives && 32 * i < field_width; ++i) {
    DrawCell(Canvas, {32 * i, 0, 32 * i + 32, 32}, sheet, scene::sheet::kLifeIcon);
  }

  Bar(Canvas, ship.Energy >= 300 ? gfx::kYellow : gfx::kRed, 30, ship.Energy, ship.EnergyMax);
  Bar(Canvas, ship.Health >= 30 ? gfx::kLime : gfx::kRed, 36, ship.Health, ship.HealthMax);

  const std::int32_t half = HalfScreen();
  DrawCell(Canvas, {half + 50, 15, half + 150, 35}, sheet, scene::sheet::kLevelLabel);

  // The wave number as one cell up to 9. Past the digits the cell arithmetic would run into
  // the label and other pictures, so from 10 on the tens and the units each get a digit
  // cell, the units one cell further right; a wave of 100 or more shows its last two digits.
  const std::int32_t wave = Animate->Wave;
  const gfx::Rect wave_cell{half + 155, 10, half + 171, 30};
  if (wave < 10) {
    Canvas.CopyRect(wave_cell, sheet, WaveGlyph(wave));
  } else {
    Canvas.CopyRect(wave_cell, sheet, WaveGlyph(wave / 10 % 10));
    Canvas.CopyRect({half + 171, 10, half + 187, 30}, sheet, WaveGlyph(wave % 10));
  }

  // The score, centred on HalfScreen, one digit cell each; nothing for 0.
  if (Game.Score >= 1) {
    const std::string digits = std::to_string(Game.Score);
    const std::int32_t length = static_cast<std::int32_t>(digits.size());
    const std::int32_t first = half - 8 * length;
    for (std::int32_t i = 0; i < length; ++i) {
      const std::int32_t left = first + 16 * i;
      Canvas.CopyRect({left, 15, left + 16, 35}, sheet, ScoreGlyph(digits[i] - '0'));
    }
  }

  DrawCell(Canvas, {180, 10, 363, 35}, sheet, scene::sheet::kSpeedLabel);  // and its box
  DrawCell(Canvas, {335, 15, 351, 32}, sheet, GearGlyph(Game.Gear));
}

}  // namespace vorn::actors
