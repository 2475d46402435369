#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "saver/settings.h"
#include "scene/scene_host.h"

namespace vorn::win32 {

// The settings store in the registry: the key HKEY_CURRENT_USER\"Screen Vorn", its subkey
// "Screen Saver" as the section, every value a REG_SZ. Names and texts are UTF-8 on our side
// and reach the registry through its wide functions, so a value holds any character; values
// stored by the single-byte functions read the same, the registry converting them.
//
// Made for one operation and dropped right after, like the registry-ini object it stands
// behind. Making it opens the key and creates it when it is missing, so even a first read
// leaves the empty key "Screen Vorn" behind. The section is opened afresh for every read
// (never created by one) and created when needed for every write, so a value written by
// the dialog in another process is seen by the next read. Main thread only.
class RegistrySettings final : public saver::SettingsBackend {
 public:
  explicit RegistrySettings(HKEY root = HKEY_CURRENT_USER, const char* key = saver::kSettingsKey);
  ~RegistrySettings() override;
  RegistrySettings(const RegistrySettings&) = delete;
  RegistrySettings& operator=(const RegistrySettings&) = delete;

  // A value that is not a string (REG_SZ, or REG_EXPAND_SZ taken as it stands) reads as
  // missing; so does any value when the key or the section cannot be opened. The text ends
  // at its first zero, if it has one.
  std::optional<std::string> ReadString(std::string_view section, std::string_view name) override;
  bool WriteString(std::string_view section, std::string_view name, std::string_view text) override;

  // Whether the key could be opened or created.
  bool opened() const { return key_ != nullptr; }

 private:
  HKEY key_ = nullptr;
};

// The scene form's view of the same store: every read opens the store, reads and closes it.
class RegistrySceneSettings final : public scene::SettingsReader {
 public:
  bool ReadBool(const std::string& section, const std::string& name, bool def) override;
};

}  // namespace vorn::win32
