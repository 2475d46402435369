/*
 * Keeps the idle delay within its range in the settings store and manages the login entry that
 * starts the program with --on-idle. AutostartFilePath gives the entry's place and
 * AutostartEntryText its contents, neither touching the disk; WriteAutostartEntry takes both
 * results, while removal and the presence check need only the path. The functions share no state.
 */
#include "saver/idle_start.h"

#include <fstream>
#include <system_error>

namespace vorn::saver {

std::int32_t ReadIdleMinutes(TRegIniFile& store) {
  const std::int32_t minutes =
      store.ReadInteger(kSettingsSection, kIdleMinutesName, kIdleMinutesDefault);
  // An out-of-range number is not clamped here as it is on writing: a stored 1000 reads as 10,
  // while writing 1000 stores 720.
  if (minutes < kIdleMinutesMin || minutes > kIdleMinutesMax) return kIdleMinutesDefault;
  return minutes;
}

bool WriteIdleMinutes(TRegIniFile& store, std::int32_t minutes) {
  if (minutes < kIdleMinutesMin) minutes = kIdleMinutesMin;
  if (minutes > kIdleMinutesMax) minutes = kIdleMinutesMax;
  return store.WriteInteger(kSettingsSection, kIdleMinutesName, minutes);
}

std::optional<std::filesystem::path> AutostartFilePath(std::string_view xdg_config_home,
                                                       std::string_view home) {
  std::filesystem::path config;
  if (!xdg_config_home.empty() && xdg_config_home.front() == '/') {
    config = std::filesystem::path(xdg_config_home);
  } else if (!home.empty() && home.front() == '/') {
    config = std::filesystem::path(home) / ".config";
  } else {
    return std::nullopt;
  }
  return config / "autostart" / kAutostartFileName;
}

std::optional<std::string> AutostartEntryText(std::string_view program) {
  if (program.empty() || program.front() != '/') return std::nullopt;
  // Inside a quoted argument '"', '`', '$' and '\' take a backslash; the entry's string
  // rules then double every backslash, and '%' is a field code unless doubled.
  std::string quoted = "\"";
  for (const char c : program) {
    // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative, and paths with
    // such letters would be refused.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    if (c == '"' || c == '`' || c == '$') {
      // Two backslashes reach the file: the string rules reduce them to one, which then escapes
      // the character inside the quotes. So a$b is written as a\\$b.
      quoted += "\\\\";
      quoted += c;
    } else if (c == '\\') {
      // One backslash becomes four in the file; the string rules leave two, and unquoting leaves
      // one.
      quoted += "\\\\\\\\";
    } else if (c == '%') {
      quoted += "%%";
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Vorn on idle\n"
         "Comment=Starts the Vorn screen saver when the session is idle\n"
         "Exec=" +
         quoted +
         " --on-idle\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool WriteAutostartEntry(const std::filesystem::path& file, const std::string& text,
                         std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    error = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  std::filesystem::path temporary = file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a late write error shows in the stream state before the
    // rename. A failed open is caught by the same test.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, ec);
      error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    // A separate code keeps the rename's error in ec for the message below.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    error = "cannot write " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

bool RemoveAutostartEntry(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  if (ec) {
    error = "cannot remove " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

bool AutostartEntryPresent(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

}  // namespace vorn::saver
