#pragma once

#include <cstdint>
#include <iterator>

#include "actors/tor.h"
#include "scene/sheet_layout.h"

namespace vorn::actors {

// The numbers that set the kinds of actor apart where they differ only in numbers: the cells
// their frames are cut from (which give their size), what destroying one is worth, the sound
// of its first hit and the health its touch costs the ship.
struct KindNumbers {
  ActorClass kind;
  scene::sheet::CellGrid cells;
  std::int32_t points;       // before the ship's health weighs it; only rocks earn any
  int hit_sound;             // the sound item its first hit plays; -1: a hit plays nothing
  std::int32_t ship_damage;  // health a touch costs the ship; only rocks touch it
};

// The title's record: one box of 472 x 227 from the top of the title picture. It is not the
// size the title is drawn at (that follows its zoom) but what a hit test would see.
inline constexpr scene::sheet::CellGrid kTitleBox{0, 472, 227, 1, 1};

// Every kind not listed keeps the large asteroid's numbers from the base Setup.
inline constexpr KindNumbers kKindNumbers[] = {
    {ActorClass::TTor, scene::sheet::kAsteroidCells, 4, 3, 15},
    {ActorClass::TOscoloc1, scene::sheet::kFragment1Cells, 8, 4, 10},
    {ActorClass::TOscoloc2, scene::sheet::kSplinterCells, 16, 5, 4},
    {ActorClass::TOscRocket, scene::sheet::kDebris1Cells, 4, 3, 0},
    {ActorClass::TRocket, scene::sheet::kShipCells, 4, -1, 0},
    {ActorClass::TBIRTH, scene::sheet::kBirthCells, 4, 3, 0},
    {ActorClass::TTitle, kTitleBox, 4, 3, 0},
};

// The place of `kind` in the table, or -1 for a kind the table does not list. A place rather
// than a pointer: the sanitizers' builds cannot compare addresses in a constant expression.
constexpr int KindIndex(ActorClass kind) {
  for (int i = 0; i < static_cast<int>(std::size(kKindNumbers)); ++i) {
    if (kKindNumbers[i].kind == kind) return i;
  }
  return -1;
}

// The entry of `kind`, or null for a kind the table does not list.
constexpr const KindNumbers* FindKind(ActorClass kind) {
  const int i = KindIndex(kind);
  return i < 0 ? nullptr : &kKindNumbers[i];
}

// The entry of a kind the table lists; naming any other kind does not compile.
template <ActorClass kind>
constexpr const KindNumbers& NumbersOf() {
  static_assert(KindIndex(kind) >= 0, "kind not in the table");
  return kKindNumbers[KindIndex(kind)];
}

}  // namespace vorn::actors
