/*
 * Holds what the configuration dialog's controls show and moves it between the stored settings,
 * the user's edits and the preview. Load passes the stored numbers through the same setters as the
 * edits, so one set of clamps serves both, and Settings gathers the fields again for WriteOnOk.
 * ChooserOpening and ChooserClosed work as a pair around the picture chooser, sharing the
 * remembered folder. PaintPreviewPanel draws the source that Preview selects.
 */
#include "saver/config_dialog_state.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "gfx/canvas.h"

namespace vorn::saver {
namespace {

// No choice is itself a legal value: -5 becomes -1, while 7 becomes 3.
std::int32_t ClampChoice(std::int32_t index) {
  if (index < kNoBackgroundChoice) return kNoBackgroundChoice;
  if (index > kLastBackgroundChoice) return kLastBackgroundChoice;
  return index;
}

}  // namespace

void ConfigDialogState::Load(TRegIniFile& store) {
  const SaverSettings stored = ReadDialogSettings(store);
  SetSpeed(stored.Speed);
  SoundChecked_ = stored.SB;
  NameFileBmp = stored.NameFileBmp;
  DirNameFileBmp = stored.DirNameFileBmp;
  DirNameFile_Background = stored.DirNameFile_Background;
  NameFile_Background = stored.NameFile_Background;
  SelectBackground(stored.Type_Scrren);
  SelectZoom(stored.Zoom);
  // Loaded whatever the background choice is, so switching to "Pictures" later has its preview
  // ready.
  if (!NameFile_Background.empty() && pictures_->Exists(NameFile_Background)) {
    LoadPreviewPicture(NameFile_Background);
  }
}

void ConfigDialogState::SetSpeed(std::int32_t position) {
  SpeedBarPosition_ = std::clamp(position, kSpeedMin, kSpeedMax);
}

void ConfigDialogState::SelectBackground(std::int32_t index) {
  BackgroundChoice_ = ClampChoice(index);
}

void ConfigDialogState::SelectZoom(std::int32_t index) {
  ZoomChoice_ = std::clamp(index, kZoomMin, kZoomMax);
}

std::string ConfigDialogState::ChooserOpening() {
  // With no remembered folder, the initial one stays as the constructor or an earlier opening set
  // it.
  if (!DirNameFile_Background.empty()) chooser_initial_folder_ = DirNameFile_Background;
  return chooser_initial_folder_;
}

void ConfigDialogState::ChooserClosed(const std::string& confirmed_file) {
  if (!confirmed_file.empty()) {
    chooser_file_name_ = confirmed_file;
    NameFile_Background = confirmed_file;
    LoadPreviewPicture(confirmed_file);
  }
  // Runs after a cancel too, using the name confirmed last: with "c:\pics\a.bmp" the folder is
  // "c:\pics\" again.
  DirNameFile_Background = FolderPart(chooser_file_name_);
}

void ConfigDialogState::LoadPreviewPicture(const std::string& path) {
  std::optional<gfx::Bitmap> picture = pictures_->Load(path);
  // A failed load replaces the old picture with an empty one, so the preview never shows a file
  // other than the one just named.
  PreviewPicture_ = picture ? std::move(*picture) : gfx::Bitmap();
}

SaverSettings ConfigDialogState::Settings() const {
  SaverSettings s;
  // The clamped position goes out: a stored speed of 15 is written back as 10 even when the user
  // changed nothing.
  s.Speed = SpeedBarPosition_;
  s.SB = SoundChecked_;
  s.NameFileBmp = NameFileBmp;
  s.DirNameFileBmp = DirNameFileBmp;
  s.DirNameFile_Background = DirNameFile_Background;
  s.NameFile_Background = NameFile_Background;
  s.Type_Scrren = BackgroundChoice_;
  s.Zoom = ZoomChoice_;
  return s;
}

bool ConfigDialogState::WriteOnOk(TRegIniFile& store) const {
  return WriteDialogSettings(store, Settings());
}

PreviewShows ConfigDialogState::Preview() const {
  switch (BackgroundChoice_) {
    case 1:
      return PreviewShows::Desktop;
    case 2:
      return PreviewShows::Picture;
    case 3:
      return PreviewShows::BuiltIn;
    default:
      return PreviewShows::Nothing;
  }
}

std::string FolderPart(const std::string& file_name) {
  // Both separators count and the last one wins, so "c:\pics/a.bmp" gives "c:\pics/".
  const std::size_t slash = file_name.find_last_of("\\/");
  if (slash != std::string::npos) return file_name.substr(0, slash + 1);
  // Only a letter before the colon makes a drive: "1:a.bmp" gives an empty folder.
  const bool drive = file_name.size() >= 2 && file_name[1] == ':' &&
                     ((file_name[0] >= 'A' && file_name[0] <= 'Z') ||
                      (file_name[0] >= 'a' && file_name[0] <= 'z'));
  return drive ? file_name.substr(0, 2) : std::string();
}

void PaintPreviewPanel(gfx::Bitmap& panel, const ConfigDialogState& state, ScreenCapture& screen,
                       const gfx::Bitmap& built_in) {
  gfx::Canvas canvas(panel);
  const gfx::Rect all{0, 0, panel.width(), panel.height()};
  canvas.FillRect(all, gfx::kBlack);
  // Stretches over the whole panel without keeping proportions, unlike PaintChooserPreview.
  const auto stretch = [&](const gfx::Bitmap& source) {
    canvas.CopyRect(all, source, {0, 0, source.width(), source.height()});
  };
  switch (state.Preview()) {
    case PreviewShows::Desktop:
      stretch(screen.CaptureScreen());
      break;
    case PreviewShows::Picture:
      stretch(state.PreviewPicture());
      break;
    case PreviewShows::BuiltIn:
      stretch(built_in);
      break;
    case PreviewShows::Nothing:
      break;
  }
}

}  // namespace vorn::saver
