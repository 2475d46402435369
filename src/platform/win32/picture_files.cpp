/*
 * Looks up a file's size and decodes a picture file into a bitmap. Both ways in convert the UTF-8
 * name with Widen and take an empty result as no file. Load reads the whole file into memory
 * through ReadWholeFile, capped at gfx::kMaxBmpFileBytes, and hands the bytes to gfx::ReadBmp; a
 * failure at either step comes out as nullopt. Nothing is remembered between calls, so a file
 * FileSizeOf has just found can still fail to load.
 */
#include "picture_files.h"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "gfx/bmp.h"
#include "wide_text.h"

namespace vorn::win32 {

std::int32_t FileSizeOf(const std::string& name) {
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return -1;
  const std::wstring wide = Widen(name);
  if (wide.empty()) return -1;
  // The full path against the current folder, as the file search would see it.
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return -1;
  std::wstring full(needed, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  // The sizing call counts the terminating zero and this one does not: C:\a.bmp gives needed 9 and
  // written 8. A written of needed or more means the path outgrew the buffer in between.
  if (written == 0 || written >= needed) return -1;
  full.resize(written);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(full.c_str(), GetFileExInfoStandard, &data)) return -1;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return 0;
  const std::uint64_t size =
      (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  // Clamped before the narrowing cast: a size of 4294967295 would otherwise turn into exactly -1.
  constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(size > kLargest ? kLargest : size);
}

std::optional<std::string> ReadWholeFile(const std::string& name, std::int64_t limit) {
  const std::wstring wide = Widen(name);
  if (wide.empty()) return std::nullopt;
  // Shared for reading and writing: a picture that an editor holds open still previews.
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;  // folders fail here too
  std::optional<std::string> result;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart <= limit) {
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      // ReadFile counts in a DWORD, so one call asks for at most 16 MiB; 40 MiB would take at
      // least three passes.
      const DWORD chunk =
          static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, std::size_t{1} << 24));
      DWORD got = 0;
      if (!ReadFile(file, bytes.data() + done, chunk, &got, nullptr) || got == 0) break;
      done += got;
    }
    // A file that shrank meanwhile is read as far as it goes.
    bytes.resize(done);
    result = std::move(bytes);
  }
  CloseHandle(file);
  return result;
}

std::optional<gfx::Bitmap> WindowsPictureFiles::Load(const std::string& path) {
  const std::optional<std::string> bytes = ReadWholeFile(path, gfx::kMaxBmpFileBytes);
  if (!bytes) return std::nullopt;
  gfx::BmpReadResult result = gfx::ReadBmp(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  if (!result.ok()) return std::nullopt;
  return std::move(result.value().bitmap);
}

}  // namespace vorn::win32
