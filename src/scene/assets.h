#pragma once

#include <cstdint>
#include <span>

#include "gfx/bitmap.h"

namespace vorn::scene {

// The built-in pictures and sounds, in the order the program's resources hold them.
enum class AssetId {
  kMainSheet,   // Image1: 384 x 1344, 8 bits, its own palette
  kBirthStrip,  // Image3: 230 x 2295, 3-3-2 palette
  kBackground,  // Image4: 800 x 600, 3-3-2 palette
  kTitle,       // Image5: 480 x 240, 3-3-2 palette
  kSound0,      // "_bip.wav"
  kSound1,      // "Heal.wav"
  kSound2,      // "Arc_elec.wav"
  kSound3,      // "Bldexpl1.wav"
  kSound4,      // (no stored name) fragment hit
  kSound5,      // "Herobrk.wav"
  kSound6,      // "Sawdown.wav"
  kSound7,      // "Sawup.wav"
  kSound8,      // "Stunned.wav"
};
inline constexpr int kAssetCount = 13;

// The bytes of a built-in file (a whole BMP or WAV file). Each program links exactly
// one provider: resources on Windows, linked-in data elsewhere. Empty if missing.
std::span<const std::uint8_t> AssetData(AssetId id);

// Decodes one built-in picture (kMainSheet ... kTitle) into a 32-bit bitmap, on its own:
// for code that shows a picture without playing a scene. Throws std::runtime_error naming
// the picture when it cannot be decoded (the program was built with a broken asset) or `id`
// is no picture.
gfx::Bitmap DecodeBuiltInPicture(AssetId id);

}  // namespace vorn::scene
