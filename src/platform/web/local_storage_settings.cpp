/*
 * Keeps each setting as one item of the browser's local storage; reading and writing build the
 * item's name with the same function, so a written value is found again.
 */
#include "platform/web/local_storage_settings.h"

#include "platform/web/browser.h"

namespace vorn::web {

// Section A and name B give kSettingsKey, then \A\B.
std::string LocalStorageSettings::KeyOf(std::string_view section, std::string_view name) {
  std::string key = saver::kSettingsKey;
  key += '\\';
  key += section;
  key += '\\';
  key += name;
  return key;
}

std::optional<std::string> LocalStorageSettings::ReadString(std::string_view section,
                                                            std::string_view name) {
  return browser::StorageGet(KeyOf(section, name));
}

bool LocalStorageSettings::WriteString(std::string_view section, std::string_view name,
                                       std::string_view text) {
  return browser::StorageSet(KeyOf(section, name), std::string(text));
}

}  // namespace vorn::web
