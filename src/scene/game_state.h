#pragma once

#include <bitset>
#include <cstdint>

#include "scene/playfield.h"
#include "scene/random.h"

namespace vorn::audio {
class SoundList;
}

namespace vorn::scene {

class TDlg_Vorn;

// Virtual-key codes the autopilot presses for the ship.
inline constexpr int kKeySpace = 32;  // fire
inline constexpr int kKeyUp = 38;     // speed + 1
inline constexpr int kKeyDown = 40;   // speed - 1

// The highest rotation frame of the ship and the asteroid.
inline constexpr std::int32_t kLastFrame = 35;

// Any subset of the key codes 0 ... 255.
using ControlKeys = std::bitset<256>;

// The state every part of the scene reads and writes directly: the game's score and
// flags, the playfield's place on the target, the keys for the ship, and the way to the
// scene form and its sounds, and the scene's random generator. Each scene form owns one;
// its engine and actors reach it through the actor list they live in, so scenes never
// share anything.
struct GameState {
  std::int32_t ShipHealth = 0;     // the ship's health as of its last step, never below 0
  std::int32_t ShipHealthMax = 0;  // full health of a ship: 100 from the first ship on
  std::int32_t Score = 0;
  bool MessageShowing = false;  // a title or message card is under way
  bool WaveStarted = false;     // the title of this game has released its asteroids
  bool ShipInPlay = false;      // a ship exists, is being born, or will be born from the title
  std::int32_t RockCount = 0;   // rocks met so far by the composition under way
  bool FieldClear = false;      // the last composition met no rock
  std::int32_t Gear = 1;        // never changes: speed stays within -4*Gear ... 4*Gear
  std::int32_t LastFrame = kLastFrame;  // highest rotation frame; never changes
  std::int32_t FieldLeft = 0;           // where the playfield lands on the target
  std::int32_t FieldTop = 0;
  ControlKeys Controls;  // written only by the autopilot, read and emptied by the ship
  TDlg_Vorn* Dlg_Vorn = nullptr;
  audio::SoundList* WaveList = nullptr;
  // The size of the primary display as the host last told it (the playfield's own size
  // until then): the status panel's HalfScreen and the banner's place on a narrow screen.
  std::int32_t ScreenWidth = kFieldWidth;
  std::int32_t ScreenHeight = kFieldHeight;
  RandomGenerator Random;  // every draw and reseed of the scene
};

}  // namespace vorn::scene
