#include "registry_settings.h"

#include <vector>

namespace vorn::win32 {

RegistrySettings::RegistrySettings(HKEY root, const char* key) {
  HKEY opened = nullptr;
  // Read and write access to the user's own key; if only reading is allowed, reads still work.
  if (RegCreateKeyExA(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                      &opened, nullptr) == ERROR_SUCCESS ||
      RegOpenKeyExA(root, key, 0, KEY_READ, &opened) == ERROR_SUCCESS) {
    key_ = opened;
  }
}

RegistrySettings::~RegistrySettings() {
  if (key_ != nullptr) RegCloseKey(key_);
}

std::optional<std::string> RegistrySettings::ReadString(std::string_view section,
                                                        std::string_view name) {
  if (key_ == nullptr) return std::nullopt;
  HKEY sub = nullptr;
  if (RegOpenKeyExA(key_, std::string(section).c_str(), 0, KEY_READ, &sub) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::string value_name(name);
  std::optional<std::string> result;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(sub, value_name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // Another program may change the value between the two calls; a grown value simply
    // reads as missing this time.
    std::vector<char> data(size + 1, '\0');
    DWORD got = size;
    if (RegQueryValueExA(sub, value_name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &got) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && got <= size) {
      std::string text(data.data(), got);
      const std::size_t end = text.find('\0');
      if (end != std::string::npos) text.resize(end);
      result = std::move(text);
    }
  }
  RegCloseKey(sub);
  return result;
}

bool RegistrySettings::WriteString(std::string_view section, std::string_view name,
                                   std::string_view text) {
  if (key_ == nullptr) return false;
  HKEY sub = nullptr;
  if (RegCreateKeyExA(key_, std::string(section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, &sub, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const std::string data(text);  // with its terminating zero below
  const bool ok = RegSetValueExA(sub, std::string(name).c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(data.c_str()),
                                 static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(sub);
  return ok;
}

bool RegistrySceneSettings::ReadBool(const std::string& section, const std::string& name,
                                     bool def) {
  RegistrySettings backend;
  saver::TRegIniFile store(backend);
  return store.ReadBool(section, name, def);
}

}  // namespace vorn::win32
