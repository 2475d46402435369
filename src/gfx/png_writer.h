#pragma once

#include <string>

#include "gfx/bitmap.h"

namespace vorn::gfx {

// Writes bmp to path as an 8-bit RGB PNG, replacing the file. On failure returns false
// and, when error is given, stores a short English reason there. An empty bitmap is a
// failure: PNG has no zero-sized pictures.
bool WritePng(const std::string& path, const Bitmap& bmp, std::string* error = nullptr);

}  // namespace vorn::gfx
