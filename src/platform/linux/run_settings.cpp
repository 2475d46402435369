/*
 * Lays one run's options over the stored settings and opens the store they are laid over. A read
 * is answered from the overrides when they hold that value, as text like the store's own, and
 * otherwise passes to the base store, which must outlive the object because only a pointer to it
 * is kept.
 */
#include "platform/linux/run_settings.h"

#include <cstdlib>

#include "base/ascii.h"
#include "saver/ini_file.h"
#include "saver/memory_settings.h"

namespace vorn::linux_host {

using base::AsciiEqualNoCase;

std::optional<std::string> OverriddenSettings::ReadString(std::string_view section,
                                                          std::string_view name) {
  if (AsciiEqualNoCase(section, saver::kSettingsSection)) {
    if (AsciiEqualNoCase(name, saver::kSpeedName) && overrides_.Speed) {
      return std::to_string(*overrides_.Speed);
    }
    // Tests that the option was given, not its value, so an explicit off answers "0" instead of
    // falling through to the store.
    if (AsciiEqualNoCase(name, saver::kSoundName) && overrides_.SB)
      return *overrides_.SB ? "1" : "0";
    if (AsciiEqualNoCase(name, saver::kBackgroundKindName) && overrides_.Type_Scrren) {
      return std::to_string(*overrides_.Type_Scrren);
    }
    if (AsciiEqualNoCase(name, saver::kZoomName) && overrides_.Zoom)
      return std::to_string(*overrides_.Zoom);
    // A kind given without a file ("--background black") must not pick up the stored file.
    if (AsciiEqualNoCase(name, saver::kBackgroundFileName) && overrides_.Type_Scrren) {
      return overrides_.NameFile_Background.value_or("");
    }
  }
  return base_->ReadString(section, name);
}

std::unique_ptr<saver::SettingsBackend> OpenUserSettings(std::string& path) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // A std::string cannot be built from null, so an unset variable is passed on as an empty one.
  const auto file = saver::SettingsFilePath(xdg != nullptr ? xdg : "", home != nullptr ? home : "");
  if (!file) {
    path.clear();
    return std::make_unique<saver::MemorySettings>();
  }
  path = file->string();
  return std::make_unique<saver::IniFileSettings>(*file);
}

}  // namespace vorn::linux_host
