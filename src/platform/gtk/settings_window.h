#pragma once

#include <gtk/gtk.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "gfx/bitmap.h"
#include "platform/gtk/bitmap_cairo.h"
#include "saver/background.h"
#include "saver/config_dialog_state.h"

namespace vorn::gtk {

// The captions of the four background choices, in the order of their stored numbers, with
// their access keys (Alt and the underlined letter), which show only while Alt is held: they
// read "Black", "Desktop" (the desktop, which Windows calls "Windows"), "Pictures" and
// "Default". The pages, "Sound" and "Choose picture" have access keys too; Enter and Escape
// are OK and Cancel.
inline constexpr std::array<const char*, 4> kBackgroundMnemonics = {"B_lack", "_Desktop",
                                                                    "Pic_tures", "De_fault"};

// The settings window: "Preferences" (the banner, the sound switch, the speed bar) and
// "Background" (the four choices, the live preview, "Choose picture"), with OK and Cancel.
// Its state is saver::ConfigDialogState, as in the Windows dialog; this class only shows it
// and forwards the user's edits. Everything runs on GTK's main thread.
class SettingsWindow {
 public:
  // `settings_file`: the settings file, read now and written by OK; nullopt when the user
  // has no place for one (nothing is stored then). `built_in_background` and `main_sheet`
  // are the built-in pictures Image4 and Image1 (for the "Default" preview and the banner).
  // `chooser_start_folder` is where the picture chooser opens while no folder is remembered.
  SettingsWindow(std::optional<std::filesystem::path> settings_file,
                 gfx::Bitmap built_in_background, const gfx::Bitmap& main_sheet,
                 const std::string& chooser_start_folder);
  ~SettingsWindow();
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  // Shows the window and runs GTK's loop until OK, Cancel, Escape or the close box ends it.
  void Run();

 private:
  void Build();
  GtkWidget* BuildPreferences();
  GtkWidget* BuildBackground();
  void ShowState();
  void Close();

  GtkWidget* BuildIdleStart();
  void OnOk();
  void StoreIdleStart();
  void OnBackground(int index);
  void OnChoosePicture();
  void OnBanner();
  bool OnKey(const GdkEventKey& key);

  static gboolean DrawPreviewPanel(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean DrawBanner(GtkWidget* widget, cairo_t* cr, gpointer self);

  std::optional<std::filesystem::path> settings_file_;
  saver::DiskPictureFiles pictures_;
  saver::ConfigDialogState state_;
  RootWindowCapture screen_;
  gfx::Bitmap built_in_;
  gfx::Bitmap banner_;

  GtkWidget* window_ = nullptr;
  GtkWidget* ok_ = nullptr;
  GtkWidget* speed_bar_ = nullptr;
  GtkWidget* sound_ = nullptr;
  std::array<GtkWidget*, 4> choices_{};
  GtkWidget* no_choice_ = nullptr;  // the radio group's hidden item for "nothing selected"
  GtkWidget* preview_ = nullptr;
  GtkWidget* choose_ = nullptr;
  std::vector<GtkWidget*> choice_combos_;
  // "Start on idle": the login entry that runs `vorn --on-idle`, and its delay.
  std::optional<std::filesystem::path> autostart_file_;
  bool autostart_was_on_ = false;
  int idle_minutes_ = 0;
  GtkWidget* idle_check_ = nullptr;
  GtkWidget* idle_minutes_box_ = nullptr;
  bool showing_state_ = false;  // set while ShowState moves controls: no edit comes from it
  bool closed_ = false;
};

}  // namespace vorn::gtk
