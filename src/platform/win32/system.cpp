/*
 * Fetches the system directory; a length of MAX_PATH or more means the buffer was too small.
 */
#include "system.h"

namespace vorn::win32 {

std::string SystemDirectory() {
  char buffer[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::string directory(buffer, length);
  if (directory.back() != '\\') directory += '\\';
  return directory;
}

}  // namespace vorn::win32
