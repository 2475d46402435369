// The built-in pictures and sounds of a Windows executable: RCDATA resources 100 and up,
// in the order of AssetId (see cmake/Assets.cmake).
#include <windows.h>

#include "scene/assets.h"

namespace vorn::scene {

std::span<const std::uint8_t> AssetData(AssetId id) {
  const int resource_id = 100 + static_cast<int>(id);
  HRSRC info = FindResourceA(nullptr, MAKEINTRESOURCEA(resource_id), MAKEINTRESOURCEA(10));
  if (info == nullptr) return {};
  HGLOBAL handle = LoadResource(nullptr, info);
  if (handle == nullptr) return {};
  const void* data = LockResource(handle);
  const DWORD size = SizeofResource(nullptr, info);
  if (data == nullptr) return {};
  return {static_cast<const std::uint8_t*>(data), size};
}

}  // namespace vorn::scene
