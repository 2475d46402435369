#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "saver/settings.h"

namespace vorn::saver {

// Starting the saver when the session is idle (`vorn --on-idle`, Linux): after how many
// minutes without input, and the login entry that runs the watcher at every login.

// "IdleMinutes" in the settings section: the idle delay. A value that is missing, not a
// number or outside the range reads as the default.
inline constexpr char kIdleMinutesName[] = "IdleMinutes";
inline constexpr std::int32_t kIdleMinutesMin = 1;
inline constexpr std::int32_t kIdleMinutesMax = 720;
inline constexpr std::int32_t kIdleMinutesDefault = 10;
std::int32_t ReadIdleMinutes(TRegIniFile& store);
// Stores `minutes`, brought into the range first.
bool WriteIdleMinutes(TRegIniFile& store, std::int32_t minutes);

// The XDG autostart entry that runs the watcher at every login:
// ${XDG_CONFIG_HOME:-$HOME/.config}/autostart/vorn-idle.desktop. XDG_CONFIG_HOME counts only
// when it is an absolute path, as the XDG rules say; nullopt without a usable HOME either.
inline constexpr char kAutostartFileName[] = "vorn-idle.desktop";
std::optional<std::filesystem::path> AutostartFilePath(std::string_view xdg_config_home,
                                                       std::string_view home);

// The entry's text, starting `program` (an absolute path) with --on-idle. The path is
// quoted as the desktop entry rules want it, so a folder with blanks, quotes, backslashes,
// dollars or percent signs still names the program. nullopt for a path that no entry can
// carry (relative, or with a line break or a control character).
std::optional<std::string> AutostartEntryText(std::string_view program);

// Writes the entry (its folder created when needed, the file replaced in one step), or
// removes it; removing a missing entry succeeds. False, with the reason in `error`, when the
// file system refused.
bool WriteAutostartEntry(const std::filesystem::path& file, const std::string& text,
                         std::string& error);
bool RemoveAutostartEntry(const std::filesystem::path& file, std::string& error);

// Whether the entry is there: what the settings window shows as "on".
bool AutostartEntryPresent(const std::filesystem::path& file);

}  // namespace vorn::saver
