#include "registry_settings.h"

#include <vector>

#include "wide_text.h"

namespace vorn::win32 {

// Every name and text goes through the wide functions: the registry keeps UTF-16, and the
// single-byte functions would turn a picture path outside the system's code page into
// question marks.

RegistrySettings::RegistrySettings(HKEY root, const char* key) {
  HKEY opened = nullptr;
  const std::wstring name = Widen(key);
  // Read and write access to the user's own key; if only reading is allowed, reads still work.
  if (RegCreateKeyExW(root, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                      nullptr, &opened, nullptr) == ERROR_SUCCESS ||
      RegOpenKeyExW(root, name.c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS) {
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
  if (RegOpenKeyExW(key_, Widen(section).c_str(), 0, KEY_READ, &sub) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring value_name = Widen(name);
  std::optional<std::string> result;
  DWORD type = 0;
  DWORD size = 0;  // in bytes
  if (RegQueryValueExW(sub, value_name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // Another program may change the value between the two calls; a grown value simply
    // reads as missing this time. An odd last byte (a value written as bytes) is dropped.
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = size;
    if (RegQueryValueExW(sub, value_name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &got) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && got <= size) {
      std::wstring text(data.data(), got / sizeof(wchar_t));
      const std::size_t end = text.find(L'\0');
      if (end != std::wstring::npos) text.resize(end);
      result = Narrow(text);
    }
  }
  RegCloseKey(sub);
  return result;
}

bool RegistrySettings::WriteString(std::string_view section, std::string_view name,
                                   std::string_view text) {
  if (key_ == nullptr) return false;
  HKEY sub = nullptr;
  if (RegCreateKeyExW(key_, Widen(section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                      nullptr, &sub, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const std::wstring data = Widen(text);  // with its terminating zero below
  const bool ok =
      RegSetValueExW(sub, Widen(name).c_str(), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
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
