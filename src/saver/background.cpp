/*
 * Turns the background settings into pixels in a bitmap the caller owns. PrepareBackground drives
 * it: it asks the PictureFiles whether the named file exists, lets ChooseBackground reduce
 * settings and answer to one kind, then runs the matching fill or copy. The choice itself touches
 * no file and no pixel, and the built-in background is simply the bitmap left alone.
 */
#include "saver/background.h"

#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "gfx/bmp.h"
#include "gfx/canvas.h"

namespace vorn::saver {

std::int32_t FileSizeOf(const std::string& name) {
  if (name.empty()) return -1;
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error_code overloads report failures through `ec` instead of throwing, so each one can
  // become -1.
  const fs::path full = fs::absolute(fs::path(name), ec);
  if (ec) return -1;
  const fs::file_status status = fs::status(full, ec);
  if (ec || !fs::exists(status)) return -1;
  // A folder or device has no dependable file_size, yet it exists, so it must not yield -1.
  if (!fs::is_regular_file(status)) return 0;
  const std::uintmax_t size = fs::file_size(full, ec);
  if (ec) return -1;
  constexpr auto kLargest = static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max());
  // Without the clamp a file of 4294967295 bytes would narrow to -1 and seem missing; it gives
  // 2147483647 instead.
  return static_cast<std::int32_t>(size > kLargest ? kLargest : size);
}

bool DiskPictureFiles::Exists(const std::string& path) {
  return FileSizeOf(path) != -1;
}

std::optional<gfx::Bitmap> DiskPictureFiles::Load(const std::string& path) {
  gfx::BmpReadResult result = gfx::ReadBmpFile(path);
  if (!result.ok()) return std::nullopt;
  return std::move(result.value().bitmap);
}

BackgroundChoice ChooseBackground(std::int32_t type_scrren, const std::string& name_file_background,
                                  bool file_exists) {
  switch (type_scrren) {
    case 0:
      return {BackgroundKind::Black, {}};
    case 1:
      return {BackgroundKind::Desktop, {}};
    case 2:
      if (!name_file_background.empty() && file_exists) {
        return {BackgroundKind::Picture, name_file_background};
      }
      return {BackgroundKind::BuiltIn, {}};
    default:
      return {BackgroundKind::BuiltIn, {}};
  }
}

void FillBackgroundBlack(gfx::Bitmap& background, std::int32_t area_width,
                         std::int32_t area_height) {
  gfx::Canvas(background).FillRect({0, 0, area_width, area_height}, gfx::kBlack);
}

void ApplyDesktop(gfx::Bitmap& background, const gfx::Bitmap& screen) {
  if (screen.empty()) return;
  gfx::Canvas(background)
      .CopyRect({0, 0, kBackgroundWidth, kBackgroundHeight}, screen,
                {0, 0, screen.width(), screen.height()});
}

void ApplyPicture(gfx::Bitmap& background, const gfx::Bitmap& picture) {
  // Resized before the width test below, which relies on the background already having its final
  // width.
  background.Resize(kBackgroundWidth, kBackgroundHeight);
  if (picture.empty()) return;
  gfx::Canvas canvas(background);
  if (picture.width() == background.width()) {
    canvas.Draw(0, 0, picture);
  } else {
    canvas.CopyRect({0, 0, kBackgroundWidth, kBackgroundHeight}, picture,
                    {0, 0, picture.width(), picture.height()});
  }
}

BackgroundKind PrepareBackground(gfx::Bitmap& background, const ThreadSettings& settings,
                                 std::int32_t area_width, std::int32_t area_height,
                                 ScreenCapture& screen, PictureFiles& pictures) {
  // An empty name never reaches `pictures`; a non-empty one is looked up whatever the type, even
  // 0.
  const bool exists =
      !settings.NameFile_Background.empty() && pictures.Exists(settings.NameFile_Background);
  const BackgroundChoice choice =
      ChooseBackground(settings.Type_Scrren, settings.NameFile_Background, exists);
  switch (choice.kind) {
    case BackgroundKind::Black:
      FillBackgroundBlack(background, area_width, area_height);
      return BackgroundKind::Black;
    case BackgroundKind::Desktop:
      ApplyDesktop(background, screen.CaptureScreen());
      return BackgroundKind::Desktop;
    case BackgroundKind::Picture:
      // Existing does not mean decodable. The background is untouched until Load succeeds, so on
      // failure the built-in picture is still whole, its size included.
      if (std::optional<gfx::Bitmap> picture = pictures.Load(choice.path)) {
        ApplyPicture(background, *picture);
        return BackgroundKind::Picture;
      }
      return BackgroundKind::BuiltIn;
    case BackgroundKind::BuiltIn:
      break;
  }
  return BackgroundKind::BuiltIn;
}

}  // namespace vorn::saver
