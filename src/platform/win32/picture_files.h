#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gfx/bitmap.h"
#include "saver/background.h"

namespace vorn::win32 {

// The size of the named file in bytes, or -1 when there is none, reached by its wide name:
// `name` is UTF-8 and may hold any character a Windows file name can. The name is expanded
// against the current folder; hidden and system files count, and a folder counts as there
// with size 0. A name with wildcards names nothing. A file too large for the result gives
// the largest value, never something that could be mistaken for -1.
std::int32_t FileSizeOf(const std::string& name);

// The whole file read by its wide name, at most `limit` bytes; nullopt when it cannot be
// opened or read, is a folder, or is larger than the limit.
std::optional<std::string> ReadWholeFile(const std::string& name, std::int64_t limit);

// The user's picture files on Windows: names are UTF-8 and opened through the wide API, the
// contents decoded by our own BMP reader. Main thread (any thread would do: no state).
class WindowsPictureFiles final : public saver::PictureFiles {
 public:
  bool Exists(const std::string& path) override { return FileSizeOf(path) != -1; }
  std::optional<gfx::Bitmap> Load(const std::string& path) override;
};

}  // namespace vorn::win32
