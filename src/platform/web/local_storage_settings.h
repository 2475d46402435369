#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "saver/settings.h"

namespace vorn::web {

// The settings store of the page: the browser's local storage of the page's origin, one
// item a value, named "Screen Vorn\<section>\<value name>" and holding the value's text just
// as the registry and the settings file hold it. Main thread.
class LocalStorageSettings final : public saver::SettingsBackend {
 public:
  std::optional<std::string> ReadString(std::string_view section, std::string_view name) override;
  bool WriteString(std::string_view section, std::string_view name, std::string_view text) override;

  // The storage item of a value.
  static std::string KeyOf(std::string_view section, std::string_view name);
};

}  // namespace vorn::web
