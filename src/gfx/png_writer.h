#pragma once

#include <string>

#include "base/result.h"
#include "gfx/bitmap.h"

namespace vorn::gfx {

// Writes bmp to path as an 8-bit RGB PNG, replacing the file. On failure the result holds
// a short English reason. An empty bitmap is a failure: PNG has no zero-sized pictures.
base::Result<void> WritePng(const std::string& path, const Bitmap& bmp);

}  // namespace vorn::gfx
