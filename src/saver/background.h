#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gfx/bitmap.h"
#include "saver/settings.h"
#include "scene/playfield.h"

namespace vorn::saver {

// The size of the game's background picture (the scene form's Image4): it fills the playfield.
inline constexpr std::int32_t kBackgroundWidth = scene::kFieldWidth;
inline constexpr std::int32_t kBackgroundHeight = scene::kFieldHeight;

// The whole screen as it looks now. One implementation per platform (the screen's device
// context on Windows, the root window on X11), a fixed bitmap in tests.
class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  // Called on the main thread: by the drawing thread's constructor for the "Windows"
  // background, before the saver's own window shows, and by the configuration dialog each
  // time it paints its "Windows" preview. The screen, screen width x screen height pixels;
  // an empty bitmap when it cannot be captured.
  virtual gfx::Bitmap CaptureScreen() = 0;
};

// The user's picture files, named in UTF-8. DiskPictureFiles is the real one where file names
// are bytes (Linux); Windows reaches them by their wide names through its own; tests use
// fakes.
class PictureFiles {
 public:
  virtual ~PictureFiles() = default;
  // Called on the main thread by the drawing thread's constructor and by the dialog (when it
  // opens and after a picture is chosen). Whether a file of that name exists (FileSizeOf is
  // not -1).
  virtual bool Exists(const std::string& path) = 0;
  // Called right after Exists by the same callers. The file decoded as a bitmap; nullopt when
  // it cannot be read or is not a bitmap we can decode.
  virtual std::optional<gfx::Bitmap> Load(const std::string& path) = 0;
};

// Files on disk by their byte names, read with gfx::ReadBmpFile.
class DiskPictureFiles final : public PictureFiles {
 public:
  bool Exists(const std::string& path) override;
  std::optional<gfx::Bitmap> Load(const std::string& path) override;
};

// The size of the named file in bytes, or -1 when there is none. A relative name counts from
// the current folder; a folder counts as existing, with size 0. A file too large for the
// result gives the largest value rather than a number that could be mistaken for -1. Names
// with wildcards are not expanded. Callers only compare the result with -1.
std::int32_t FileSizeOf(const std::string& name);

// The background kinds as the drawing thread applies them.
enum class BackgroundKind {
  Black,    // "Type_Scrren" 0: the top-left part of the picture, the size of the area, black
  Desktop,  // 1: the screen, scaled into the picture
  Picture,  // 2 with a named file that exists: that bitmap file
  BuiltIn,  // 3, any other number, and 2 without a usable file: the picture left as it is
};

struct BackgroundChoice {
  BackgroundKind kind = BackgroundKind::BuiltIn;
  std::string path;  // the picture file for Picture, empty otherwise
  bool operator==(const BackgroundChoice&) const = default;
};

// Which background "Type_Scrren" and "NameFile_Background" ask for. `file_exists` tells
// whether FileSizeOf of the name is not -1; it only matters for kind 2 with a name. A kind 2
// without a name, or naming a file that is not there, keeps the built-in background.
BackgroundChoice ChooseBackground(std::int32_t type_scrren, const std::string& name_file_background,
                                  bool file_exists);

// "Black": fills (0, 0, area_width, area_height) of the background with black. An area of at
// least 800 x 600 blackens all of it, a smaller one only its top-left part of that size.
void FillBackgroundBlack(gfx::Bitmap& background, std::int32_t area_width,
                         std::int32_t area_height);

// "Windows": copies the whole of `screen` scaled into (0, 0, 800, 600) of the background.
// An empty screen leaves the background as it was.
void ApplyDesktop(gfx::Bitmap& background, const gfx::Bitmap& screen);

// "Pictures": makes the background 800 x 600 and puts the decoded picture on it. The test is
// on the width alone: a picture 800 wide is drawn unscaled at (0, 0) whatever its height
// (a shorter one leaves the lower rows as they were, a taller one is cut off); any other
// picture is stretched into (0, 0, 800, 600). An empty picture changes nothing but the size.
void ApplyPicture(gfx::Bitmap& background, const gfx::Bitmap& picture);

// Prepares the background picture from the settings, for a drawing area of area_width x
// area_height, on the main thread. A picture file that exists but cannot be decoded keeps
// the built-in background. Returns the kind that was applied in the end.
BackgroundKind PrepareBackground(gfx::Bitmap& background, const ThreadSettings& settings,
                                 std::int32_t area_width, std::int32_t area_height,
                                 ScreenCapture& screen, PictureFiles& pictures);

}  // namespace vorn::saver
