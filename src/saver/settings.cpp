/*
 * Turns the text values of a SettingsBackend into typed settings and back. ReadInteger decides
 * when a number falls back to its default, and ReadBool builds on it; the free functions add the
 * section, the names and the defaults. Nothing is cached, so each read asks the backend again.
 */
#include "saver/settings.h"

#include <algorithm>
#include <utility>

#include "saver/integer_syntax.h"

namespace vorn::saver {

std::int32_t TRegIniFile::ReadInteger(std::string_view section, std::string_view name,
                                      std::int32_t default_value) {
  const std::optional<std::string> text = backend_->ReadString(section, name);
  if (!text) return default_value;
  return ParseInteger(*text).value_or(default_value);
}

bool TRegIniFile::ReadBool(std::string_view section, std::string_view name, bool default_value) {
  // With a default of true, "yes" does not parse, so ReadInteger hands back the substituted 1 and
  // the test gives true.
  return ReadInteger(section, name, default_value ? 1 : 0) != 0;
}

std::string TRegIniFile::ReadString(std::string_view section, std::string_view name,
                                    std::string_view default_value) {
  std::optional<std::string> text = backend_->ReadString(section, name);
  // Only a missing value takes the default; a stored empty text is present and comes back empty.
  if (!text) return std::string(default_value);
  return std::move(*text);
}

bool TRegIniFile::WriteInteger(std::string_view section, std::string_view name,
                               std::int32_t value) {
  return backend_->WriteString(section, name, std::to_string(value));
}

bool TRegIniFile::WriteBool(std::string_view section, std::string_view name, bool value) {
  return backend_->WriteString(section, name, value ? "1" : "0");
}

bool TRegIniFile::WriteString(std::string_view section, std::string_view name,
                              std::string_view value) {
  return backend_->WriteString(section, name, value);
}

SaverSettings ReadDialogSettings(TRegIniFile& store) {
  SaverSettings s;
  s.Speed = store.ReadInteger(kSettingsSection, kSpeedName, 5);
  s.SB = store.ReadBool(kSettingsSection, kSoundName, false);
  s.NameFileBmp = store.ReadString(kSettingsSection, kBmpFileName, "");
  s.DirNameFileBmp = store.ReadString(kSettingsSection, kBmpFolderName, "");
  s.DirNameFile_Background = store.ReadString(kSettingsSection, kBackgroundFolderName, "");
  s.NameFile_Background = store.ReadString(kSettingsSection, kBackgroundFileName, "");
  // Unlike Zoom, this number and Speed come back as stored, so their users must cope with values
  // such as 42 or -1.
  s.Type_Scrren = store.ReadInteger(kSettingsSection, kBackgroundKindName, 0);
  s.Zoom = ReadZoomSetting(store);
  return s;
}

bool WriteDialogSettings(TRegIniFile& store, const SaverSettings& s) {
  // The && chain stops at the first failure without undoing earlier writes: if NameFileBmp fails,
  // Speed and SB are already stored and the five later values keep their old content.
  return store.WriteInteger(kSettingsSection, kSpeedName, s.Speed) &&
         store.WriteBool(kSettingsSection, kSoundName, s.SB) &&
         store.WriteString(kSettingsSection, kBmpFileName, s.NameFileBmp) &&
         store.WriteString(kSettingsSection, kBmpFolderName, s.DirNameFileBmp) &&
         store.WriteString(kSettingsSection, kBackgroundFolderName, s.DirNameFile_Background) &&
         store.WriteString(kSettingsSection, kBackgroundFileName, s.NameFile_Background) &&
         store.WriteInteger(kSettingsSection, kBackgroundKindName, s.Type_Scrren) &&
         store.WriteInteger(kSettingsSection, kZoomName, s.Zoom);
}

ThreadSettings ReadThreadSettings(TRegIniFile& store) {
  ThreadSettings s;
  s.Type_Scrren = store.ReadInteger(kSettingsSection, kBackgroundKindName, 0);
  s.NameFile_Background = store.ReadString(kSettingsSection, kBackgroundFileName, "");
  s.Speed = store.ReadInteger(kSettingsSection, kSpeedName, 5);
  return s;
}

bool ReadSoundSetting(TRegIniFile& store) {
  return store.ReadBool(kSettingsSection, kSoundName, false);
}

std::int32_t ReadZoomSetting(TRegIniFile& store) {
  // A stored 7 becomes 2 and -3 becomes 0, for the dialog as well, which reads through here.
  return std::clamp(store.ReadInteger(kSettingsSection, kZoomName, kZoomDefault), kZoomMin,
                    kZoomMax);
}

ZoomMode ZoomModeOf(std::int32_t stored) {
  // Clamping comes before the cast; the enumerators cover 0 to 2 without gaps, so the result is a
  // named mode.
  return static_cast<ZoomMode>(std::clamp(stored, kZoomMin, kZoomMax));
}

}  // namespace vorn::saver
