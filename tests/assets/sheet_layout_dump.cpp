// Prints the picture layout as the compiled program sees it, one entry a line in the form
// of tools/assets/sheet_layout.py (`<name> <numbers...>`, sorted by name), so that the
// check can compare it with what the asset generator reads from the same header.
#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "scene/playfield.h"
#include "scene/sheet_layout.h"

namespace {

using namespace vorn;
std::map<std::string, std::vector<std::int32_t>> entries;

void Put(const char* name, std::int32_t v) {
  entries[name] = {v};
}
void Put(const char* name, const gfx::Rect& r) {
  entries[name] = {r.left, r.top, r.right, r.bottom};
}
void Put(const char* name, const scene::sheet::CellGrid& g) {
  entries[name] = {g.top, g.width, g.height, g.columns, g.count};
}
void Put(const char* name, const scene::sheet::GlyphGrid& g) {
  entries[name] = {g.top, g.pitch, g.height};
}

}  // namespace

#define ENTRY(name) Put(#name, scene::sheet::k##name)

int main() {
  Put("FieldWidth", scene::kFieldWidth);
  Put("FieldHeight", scene::kFieldHeight);
  ENTRY(MainSheetWidth);
  ENTRY(MainSheetHeight);
  ENTRY(ShipCells);
  ENTRY(AsteroidCells);
  ENTRY(Fragment1Cells);
  ENTRY(Fragment2Cells);
  ENTRY(Fragment3Cells);
  ENTRY(SplinterCells);
  ENTRY(ExplosionCells);
  ENTRY(Debris1Cells);
  ENTRY(Debris2Cells);
  ENTRY(Debris3Cells);
  ENTRY(Debris4Cells);
  ENTRY(SpareDebris);
  ENTRY(LifeIcon);
  ENTRY(GlyphWidth);
  ENTRY(GlyphColumns);
  ENTRY(DigitCount);
  ENTRY(DigitStrokeTop);
  ENTRY(DigitStrokeBottom);
  ENTRY(WaveGlyphs);
  ENTRY(ScoreGlyphs);
  ENTRY(GearGlyphs);
  ENTRY(LevelLabel);
  ENTRY(ShieldRing);
  ENTRY(Logo);
  ENTRY(CardProblems);
  ENTRY(CardGoodLuck);
  ENTRY(CardTheEnd);
  ENTRY(SpeedLabel);
  ENTRY(BirthStripWidth);
  ENTRY(BirthStripHeight);
  ENTRY(BirthCells);
  ENTRY(TitleWidth);
  ENTRY(TitleHeight);
  ENTRY(TitlePicture);
  for (const auto& [name, numbers] : entries) {
    std::cout << name;
    for (std::int32_t n : numbers) std::cout << ' ' << n;
    std::cout << '\n';
  }
  return 0;
}
