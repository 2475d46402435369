#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "gfx/bitmap.h"
#include "saver/background.h"
#include "saver/settings.h"

namespace vorn::saver {

// What the configuration dialog's preview panel shows for the background choice.
enum class PreviewShows {
  Nothing,  // "Black", or no choice: the black panel
  Desktop,  // "Windows": the live screen at the moment of painting, scaled into the panel
  Picture,  // "Pictures": the chosen picture scaled into the panel (nothing when none loaded)
  BuiltIn,  // "Default": the built-in 800 x 600 background scaled into the panel
};

// The background choice's indexes, as the radio group numbers its items.
inline constexpr std::int32_t kNoBackgroundChoice = -1;
inline constexpr std::int32_t kPicturesChoice = 2;
inline constexpr std::int32_t kLastBackgroundChoice = 3;
inline constexpr std::int32_t kSpeedMin = 0;
inline constexpr std::int32_t kSpeedMax = 10;

// The folder the picture chooser opens in until a remembered one replaces it.
inline constexpr char kChooserStartFolder[] = "c:\\";

// The configuration dialog's state, without its window: what the controls show, the
// remembered file and folder names, the loaded preview picture, and what OK stores. The
// platform's dialog forwards its events here and repaints its preview panel after Load,
// SelectBackground and ChooserClosed. Everything runs on the main thread.
//
// Nothing is stored until WriteOnOk; Cancel (or the close box) simply drops the state.
class ConfigDialogState {
 public:
  explicit ConfigDialogState(PictureFiles& pictures,
                             std::string chooser_start_folder = kChooserStartFolder)
      : pictures_(&pictures), chooser_initial_folder_(std::move(chooser_start_folder)) {}

  // When the dialog is created: reads the seven settings in the dialog's order, then "Zoom",
  // and shows them. The speed bar clamps "Speed" to 0 ... 10; the background choice clamps
  // "Type_Scrren" above 3 to 3 and below 0 to no choice. A stored picture that exists is
  // loaded for the preview; one that is missing or cannot be decoded leaves it empty.
  void Load(TRegIniFile& store);

  // The user's edits.
  void SetSpeed(std::int32_t position);           // the speed bar; clamped to 0 ... 10
  void SetSound(bool on) { SoundChecked_ = on; }  // the "Sound" box
  void SelectBackground(std::int32_t index);      // a radio item, clamped as in Load
  void SelectZoom(std::int32_t index);            // the "Zoom" list; clamped to 0 ... 2

  // "Choose picture". Before the chooser opens: the remembered folder, when there is one,
  // becomes the chooser's initial folder, which is returned. The chooser also gets
  // ChooserFileName() as its current file name.
  std::string ChooserOpening();
  // After it closed, with the file the user confirmed or empty for a cancel. A confirmed file
  // becomes the background picture's name and the chooser's file name, and is loaded for the
  // preview (a file that cannot be decoded leaves the preview empty). In every case the
  // remembered folder becomes the folder part of the chooser's file name, which is empty
  // while no file has been confirmed in this dialog's life.
  void ChooserClosed(const std::string& confirmed_file);

  // OK: writes the seven values in the stored order, then "Zoom", whether changed or not. False
  // when a write failed (the ones after it are not tried); the dialog closes either way.
  bool WriteOnOk(TRegIniFile& store) const;
  // The values OK writes.
  SaverSettings Settings() const;

  // What the controls show.
  std::int32_t SpeedBarPosition() const { return SpeedBarPosition_; }
  bool SoundChecked() const { return SoundChecked_; }
  std::int32_t BackgroundChoice() const { return BackgroundChoice_; }  // -1 ... 3
  std::int32_t ZoomChoice() const { return ZoomChoice_; }              // a ZoomMode, 0 ... 2
  bool ChoosePictureEnabled() const { return BackgroundChoice_ == kPicturesChoice; }
  PreviewShows Preview() const;
  const gfx::Bitmap& PreviewPicture() const { return PreviewPicture_; }
  const std::string& ChooserFileName() const { return chooser_file_name_; }
  const std::string& ChooserInitialFolder() const { return chooser_initial_folder_; }

  // The remembered texts.
  std::string NameFileBmp;             // written back unchanged
  std::string DirNameFileBmp;          // written back unchanged
  std::string NameFile_Background;     // the chosen picture's full name
  std::string DirNameFile_Background;  // the folder the chooser opens in

 private:
  void LoadPreviewPicture(const std::string& path);

  PictureFiles* pictures_;
  std::int32_t SpeedBarPosition_ = 0;  // the bar's design position until Load
  bool SoundChecked_ = false;
  std::int32_t BackgroundChoice_ = 0;  // the first item is selected at design
  std::int32_t ZoomChoice_ = kZoomDefault;
  gfx::Bitmap PreviewPicture_;
  std::string chooser_file_name_;
  std::string chooser_initial_folder_;
};

// The folder part of a file name with its trailing separator ("\" or "/"): "c:\pics\a.bmp"
// gives "c:\pics\". A name without a separator gives its drive ("c:" for "c:a.bmp") or
// nothing.
std::string FolderPart(const std::string& file_name);

// Paints the preview panel: `panel` (the paint box's size) is filled black, then the source
// for `shows` is scaled into all of it: the screen captured now, the dialog's preview
// picture, or `built_in` (the scene form's Image4). An empty source leaves it black.
void PaintPreviewPanel(gfx::Bitmap& panel, const ConfigDialogState& state, ScreenCapture& screen,
                       const gfx::Bitmap& built_in);

}  // namespace vorn::saver
