#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "saver/settings.h"

namespace vorn::saver {

// The text of a settings file: "[section]" lines and "name=value" lines, kept line by line
// so that whatever else a person or another program put in the file (comments, blank
// lines, other sections, lines this reader does not understand) survives a rewrite.
//
// Sections and names compare without regard to ASCII case, as the registry's do. Blanks
// around a section's name, a value's name and a value are not part of them; a value that
// must keep blanks at its ends, or that begins with a double quote, is written between
// double quotes, and one pair of surrounding quotes is taken off when reading. Lines whose
// first non-blank character is ";" or "#" are comments. When a section or a name occurs
// twice, the first occurrence counts, for reading and for writing.
class IniDocument {
 public:
  // Any text is accepted; lines that are neither a section, a value nor a comment are kept
  // but mean nothing. Line ends may be "\n" or "\r\n".
  static IniDocument Parse(std::string_view text);

  std::optional<std::string> Get(std::string_view section, std::string_view name) const;

  // Sets the value, replacing the line that Get reads it from, or adding a line at the end of
  // the section, or a new section at the end of the text. False, and nothing changed, when
  // the section, the name or the value cannot be written as an INI line (a line break in
  // any of them, "]" in the section, "=" in the name, a name that is empty or starts like a
  // comment or a section).
  bool Set(std::string_view section, std::string_view name, std::string_view value);

  // The text, each line ended by "\n".
  std::string Text() const;

 private:
  std::vector<std::string> lines_;
};

// The settings store on Linux: an INI file whose path the platform chooses (SettingsFilePath).
//
// Every call reads the file afresh, as every registry read opens the key afresh, so values
// written by another process in the meantime are seen. A missing file, one that cannot be
// read, or one larger than kMaxIniFileBytes reads as empty, so every value takes its default.
// A write creates the file's folder when needed, writes the whole new text to a temporary
// file in the same folder and then renames it over the old file, so a reader never sees half
// a file and a failed write leaves the old one as it was.
class IniFileSettings final : public SettingsBackend {
 public:
  explicit IniFileSettings(std::filesystem::path path) : path_(std::move(path)) {}

  std::optional<std::string> ReadString(std::string_view section, std::string_view name) override;
  bool WriteString(std::string_view section, std::string_view name, std::string_view text) override;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The settings file written all at once: the writes of one operation (the settings window's
// OK) are gathered in memory on top of the file as it was when the batch was made, and Commit
// puts them into the file with one WriteFileAtomically. So a reader, or a program killed
// halfway, sees either every value of the operation or none of them. Reads see the file
// with the gathered writes laid over it. Main thread, made per operation like the others.
class IniFileBatch final : public SettingsBackend {
 public:
  explicit IniFileBatch(std::filesystem::path path);

  std::optional<std::string> ReadString(std::string_view section, std::string_view name) override;
  // Gathers the value; nothing reaches the file before Commit. False, with nothing gathered,
  // for a value that cannot be an INI line.
  bool WriteString(std::string_view section, std::string_view name, std::string_view text) override;

  // Writes the file's text with every gathered value. False when the file could not be
  // written; it is then as it was.
  bool Commit();

 private:
  std::filesystem::path path_;
  IniDocument doc_;
};

// Files above this size are not a settings file of ours; they read as empty.
inline constexpr std::uintmax_t kMaxIniFileBytes = 1024 * 1024;

// The whole text of the file at `path`; nullopt when it is missing, cannot be read, is not a
// regular file or is larger than kMaxIniFileBytes.
std::optional<std::string> ReadIniFileText(const std::filesystem::path& path);

// Writes `text` to `path` by way of a temporary file in the same folder and a rename, creating
// the folder first; a file that is replaced passes its access rights on. False when any step
// fails; no temporary file is left behind then.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text);

// The settings file's path from the environment's values, empty text meaning unset:
// $XDG_CONFIG_HOME/vorn/settings.ini when XDG_CONFIG_HOME is an absolute path (a relative
// one is ignored, as the XDG rules say), else $HOME/.config/vorn/settings.ini; nullopt
// when neither gives a place.
std::optional<std::filesystem::path> SettingsFilePath(std::string_view xdg_config_home,
                                                      std::string_view home);

}  // namespace vorn::saver
