#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/color.h"

namespace vorn::gfx {

// Pictures for tests to read back: the programs only ever read BMP files.

// An uncompressed bottom-up 8-bit BMP with a 40-byte header. indexes holds width * height
// palette indexes, top row first; palette holds 1 to 256 colours, all of which are stored.
// Returns an empty vector when the arguments do not describe such a picture.
std::vector<std::uint8_t> WriteBmp8(int width, int height, std::span<const std::uint8_t> indexes,
                                    std::span<const Color> palette);

// An uncompressed bottom-up 32-bit BMP (BI_RGB, the fourth byte zero) with a 40-byte header.
// Returns an empty vector for an empty bitmap.
std::vector<std::uint8_t> WriteBmp32(const Bitmap& bitmap);

// Writes bytes to path, replacing the file. False when the file cannot be written.
bool WriteBinaryFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace vorn::gfx
