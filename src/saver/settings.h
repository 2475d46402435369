#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::saver {

// Where the settings live: the key under the current user's root (HKEY_CURRENT_USER on
// Windows), and the section inside it that holds every value.
inline constexpr char kSettingsKey[] = "Screen Vorn";
inline constexpr char kSettingsSection[] = "Screen Saver";

// The value names, exactly as stored; the dialog and every saver run share them.
inline constexpr char kSpeedName[] = "Speed";
inline constexpr char kSoundName[] = "SB";
inline constexpr char kBackgroundKindName[] = "Type_Scrren";
inline constexpr char kBackgroundFileName[] = "NameFile_Background";
inline constexpr char kBackgroundFolderName[] = "DirNameFile_Background";
inline constexpr char kBmpFileName[] = "NameFileBmp";
inline constexpr char kBmpFolderName[] = "DirNameFileBmp";
inline constexpr char kZoomName[] = "Zoom";

// "Zoom": how the full-screen saver shows the 800 x 600 playfield on a larger screen.
enum class ZoomMode : std::int32_t {
  AsDesigned = 0,  // 1:1 in the middle of the screen
  Sharp = 1,       // the largest whole-number enlargement that fits, nearest pixel
  Fill = 2,        // the largest enlargement that fits with the aspect kept, smoothed
};
// Its stored range and default: a value that is not a number reads as the default, a number
// outside the range as the nearer end of it.
inline constexpr std::int32_t kZoomMin = 0;
inline constexpr std::int32_t kZoomMax = 2;
inline constexpr std::int32_t kZoomDefault = 0;

// The raw store of text values, one implementation per platform: the registry key
// HKEY_CURRENT_USER\"Screen Vorn" on Windows (the key is created when the backend is made,
// so even a first read leaves the empty key behind), an INI file on Linux (IniFileSettings),
// and MemorySettings for tests.
//
// A backend object is made for one operation (the reads of a start-up step, or the writes of
// the dialog's OK) and dropped right after; nothing is cached between runs. Every call comes
// from the main thread: the scene form's creation, the drawing thread's constructor (which
// runs on the main thread too) and the configuration dialog.
class SettingsBackend {
 public:
  virtual ~SettingsBackend() = default;

  // Called by TRegIniFile's reads, at start-up and when the dialog opens, on the main thread.
  // The text stored under `name` in `section`; nullopt when the section or the value is
  // missing, when the value cannot be read, or when it is not a text value (a number value
  // another program put there, for instance). A stored empty text reads as "".
  virtual std::optional<std::string> ReadString(std::string_view section,
                                                std::string_view name) = 0;

  // Called by TRegIniFile's writes, only from the dialog's OK, on the main thread. Stores
  // `text` under `name` in `section`, creating the section when needed, so that the next
  // ReadString, in this process or the next, gives it back. False when it could not be
  // stored; the store is then as it was before the call.
  virtual bool WriteString(std::string_view section, std::string_view name,
                           std::string_view text) = 0;
};

// The registry-ini reading and writing rules on top of a raw store: numbers and truth values
// kept as text. Made per operation like the backend it wraps.
class TRegIniFile {
 public:
  explicit TRegIniFile(SettingsBackend& backend) : backend_(&backend) {}

  // The stored text read with ParseInteger; `default_value` when the value is missing, not
  // text, or not an integer in its entirety ("fast", "12ab", "").
  std::int32_t ReadInteger(std::string_view section, std::string_view name,
                           std::int32_t default_value);
  // ReadInteger with 1 or 0 as the default; true for every integer but 0. So "0" is false,
  // "1", "2" and "-1" are true, and "yes" gives the default.
  bool ReadBool(std::string_view section, std::string_view name, bool default_value);
  // The stored text, or `default_value` when it is missing or not text.
  std::string ReadString(std::string_view section, std::string_view name,
                         std::string_view default_value);

  // An integer as its decimal text, "-1" for -1.
  bool WriteInteger(std::string_view section, std::string_view name, std::int32_t value);
  // "1" for true, "0" for false.
  bool WriteBool(std::string_view section, std::string_view name, bool value);
  // The text unchanged.
  bool WriteString(std::string_view section, std::string_view name, std::string_view value);

 private:
  SettingsBackend* backend_;
};

// The seven settings and "Zoom", with the defaults a fresh user gets.
struct SaverSettings {
  std::int32_t Speed = 5;              // 0 slowest ... 10 fastest
  bool SB = false;                     // sound on
  std::int32_t Type_Scrren = 0;        // 0 Black, 1 Windows (the desktop), 2 Pictures, 3 Default
  std::string NameFile_Background;     // the picture file for kind 2
  std::string DirNameFile_Background;  // where the picture chooser opens
  std::string NameFileBmp;             // kept and written back unchanged
  std::string DirNameFileBmp;          // kept and written back unchanged
  std::int32_t Zoom = kZoomDefault;    // a ZoomMode, kZoomMin ... kZoomMax
  bool operator==(const SaverSettings&) const = default;
};

// What the dialog reads when it opens, in its order: "Speed", "SB", "NameFileBmp",
// "DirNameFileBmp", "DirNameFile_Background", "NameFile_Background", "Type_Scrren", then
// "Zoom" (ReadZoomSetting).
SaverSettings ReadDialogSettings(TRegIniFile& store);

// What the dialog's OK writes, all seven whether changed or not, in this order: "Speed",
// "SB", "NameFileBmp", "DirNameFileBmp", "DirNameFile_Background", "NameFile_Background",
// "Type_Scrren", then "Zoom". A write that fails ends the sequence there (the values after it are
// not tried) and gives false.
bool WriteDialogSettings(TRegIniFile& store, const SaverSettings& settings);

// What the drawing thread's constructor reads: "Type_Scrren" (0), "NameFile_Background"
// (empty) and "Speed" (5), in this order.
struct ThreadSettings {
  std::int32_t Type_Scrren = 0;
  std::string NameFile_Background;
  std::int32_t Speed = 5;
  bool operator==(const ThreadSettings&) const = default;
};
ThreadSettings ReadThreadSettings(TRegIniFile& store);

// What the scene form reads when it is created: "SB", off by default.
bool ReadSoundSetting(TRegIniFile& store);

// What the full-screen window reads before it is laid out: "Zoom", clamped into
// kZoomMin ... kZoomMax; kZoomDefault when missing or not an integer.
std::int32_t ReadZoomSetting(TRegIniFile& store);
ZoomMode ZoomModeOf(std::int32_t stored);  // a stored value, clamped, as a mode

}  // namespace vorn::saver
