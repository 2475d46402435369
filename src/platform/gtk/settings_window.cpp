#include "platform/gtk/settings_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/gtk/picture_chooser.h"
#include "saver/config_dialog_content.h"
#include "saver/idle_start.h"
#include "saver/ini_file.h"
#include "saver/memory_settings.h"

namespace vorn::gtk {
namespace {

// The preview panel's size, as the Windows dialog's paint box has it; the "Desktop" and
// "Default" previews are scaled into it.
constexpr int kPreviewWidth = 298;
constexpr int kPreviewHeight = 224;
constexpr int kButtonWidth = 75;

// A setting shown as a drop-down list on "Preferences", between the About box and the sound
// box, in a box with its caption: the items in the order of their stored numbers, and how
// the dialog state reads and changes the setting. A setting of this kind is added with one
// row: its caption, its item captions, and two small lambdas reaching its value in
// saver::ConfigDialogState, which reads and writes it with the others.
struct ChoiceRow {
  const char* caption;
  std::vector<const char*> items;
  std::int32_t (*get)(const saver::ConfigDialogState&);
  void (*set)(saver::ConfigDialogState&, std::int32_t);
};
const std::vector<ChoiceRow>& ChoiceRows() {
  static const std::vector<ChoiceRow> rows = {
      {saver::kZoomCaption,
       {saver::kZoomChoiceNames.begin(), saver::kZoomChoiceNames.end()},
       [](const saver::ConfigDialogState& state) { return state.ZoomChoice(); },
       [](saver::ConfigDialogState& state, std::int32_t index) { state.SelectZoom(index); }},
  };
  return rows;
}

// A group box as the Windows dialog has them: a frame with an optional caption.
GtkWidget* GroupBox(const char* caption, GtkWidget* child) {
  GtkWidget* frame = gtk_frame_new(caption);
  gtk_container_set_border_width(GTK_CONTAINER(child), 6);
  gtk_container_add(GTK_CONTAINER(frame), child);
  return frame;
}

// Connects a plain function (here: a lambda without captures, made a pointer with +) to a
// GTK signal; `data`, the window object, is its last argument.
template <typename F>
void Connect(gpointer instance, const char* signal, F* handler, gpointer data) {
  g_signal_connect(instance, signal, G_CALLBACK(handler), data);
}

}  // namespace

SettingsWindow::SettingsWindow(std::optional<std::filesystem::path> settings_file,
                               gfx::Bitmap built_in_background, const gfx::Bitmap& main_sheet,
                               const std::string& chooser_start_folder)
    : settings_file_(std::move(settings_file)),
      state_(pictures_, chooser_start_folder),
      built_in_(std::move(built_in_background)),
      banner_(saver::MakeBanner(main_sheet)) {
  // The stored settings, clamped as the controls take them.
  if (settings_file_) {
    saver::IniFileSettings backend(*settings_file_);
    saver::TRegIniFile store(backend);
    state_.Load(store);
    idle_minutes_ = saver::ReadIdleMinutes(store);
  } else {
    saver::MemorySettings backend;
    saver::TRegIniFile store(backend);
    state_.Load(store);
    idle_minutes_ = saver::ReadIdleMinutes(store);
  }
  const char* xdg = g_getenv("XDG_CONFIG_HOME");
  const char* home = g_getenv("HOME");
  autostart_file_ =
      saver::AutostartFilePath(xdg != nullptr ? xdg : "", home != nullptr ? home : "");
  autostart_was_on_ = autostart_file_ && saver::AutostartEntryPresent(*autostart_file_);
  Build();
  ShowState();
}

SettingsWindow::~SettingsWindow() {
  if (window_ != nullptr) gtk_widget_destroy(window_);
}

void SettingsWindow::Run() {
  gtk_widget_show_all(window_);
  gtk_widget_hide(no_choice_);
  gtk_widget_grab_focus(ok_);
  gtk_main();
}

void SettingsWindow::Build() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), saver::kConfigCaption);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
  Connect(
      window_, "delete-event",
      +[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
        static_cast<SettingsWindow*>(self)->Close();  // the close box stores nothing
        return TRUE;
      },
      this);
  Connect(
      window_, "key-press-event",
      +[](GtkWidget*, GdkEventKey* key, gpointer self) -> gboolean {
        return static_cast<SettingsWindow*>(self)->OnKey(*key) ? TRUE : FALSE;
      },
      this);

  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_container_set_border_width(GTK_CONTAINER(column), 4);
  gtk_container_add(GTK_CONTAINER(window_), column);

  GtkWidget* pages = gtk_notebook_new();
  gtk_notebook_append_page(GTK_NOTEBOOK(pages), BuildPreferences(),
                           gtk_label_new_with_mnemonic("_Preferences"));
  gtk_notebook_append_page(GTK_NOTEBOOK(pages), BuildBackground(),
                           gtk_label_new_with_mnemonic("_Background"));
  gtk_box_pack_start(GTK_BOX(column), pages, TRUE, TRUE, 0);

  GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 16);
  ok_ = gtk_button_new_with_label("OK");
  GtkWidget* cancel = gtk_button_new_with_label("Cancel");
  gtk_widget_set_size_request(ok_, kButtonWidth, -1);
  gtk_widget_set_size_request(cancel, kButtonWidth, -1);
  gtk_widget_set_can_default(ok_, TRUE);
  gtk_window_set_default(GTK_WINDOW(window_), ok_);
  Connect(
      ok_, "clicked",
      +[](GtkButton*, gpointer self) { static_cast<SettingsWindow*>(self)->OnOk(); }, this);
  Connect(
      cancel, "clicked",
      +[](GtkButton*, gpointer self) { static_cast<SettingsWindow*>(self)->Close(); }, this);
  gtk_box_pack_start(GTK_BOX(buttons), ok_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(buttons), cancel, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), buttons, FALSE, FALSE, 0);
}

GtkWidget* SettingsWindow::BuildPreferences() {
  GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  gtk_container_set_border_width(GTK_CONTAINER(page), 4);

  // "About": the banner, a flat button that opens the maker's address.
  GtkWidget* banner = gtk_button_new();
  gtk_button_set_relief(GTK_BUTTON(banner), GTK_RELIEF_NONE);
  gtk_widget_set_tooltip_text(banner, saver::kMakerAddress);
  GtkWidget* picture = gtk_drawing_area_new();
  gtk_widget_set_size_request(picture, saver::kBannerWidth, saver::kBannerHeight);
  Connect(picture, "draw", &SettingsWindow::DrawBanner, this);
  gtk_container_add(GTK_CONTAINER(banner), picture);
  gtk_widget_set_halign(banner, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(banner, GTK_ALIGN_CENTER);
  Connect(
      banner, "clicked",
      +[](GtkButton*, gpointer self) { static_cast<SettingsWindow*>(self)->OnBanner(); }, this);
  gtk_box_pack_start(GTK_BOX(page), GroupBox("About", banner), TRUE, TRUE, 0);

  // Settings chosen from a list, one box each.
  for (const ChoiceRow& row : ChoiceRows()) {
    GtkWidget* combo = gtk_combo_box_text_new();
    for (const char* item : row.items) {
      gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), item);
    }
    g_object_set_data(G_OBJECT(combo), "vorn-row", const_cast<ChoiceRow*>(&row));
    Connect(
        combo, "changed",
        +[](GtkComboBox* box, gpointer data) {
          auto* self = static_cast<SettingsWindow*>(data);
          if (self->showing_state_) return;
          auto* r = static_cast<const ChoiceRow*>(g_object_get_data(G_OBJECT(box), "vorn-row"));
          r->set(self->state_, gtk_combo_box_get_active(box));
        },
        this);
    choice_combos_.push_back(combo);
    gtk_box_pack_start(GTK_BOX(page), GroupBox(row.caption, combo), FALSE, FALSE, 0);
  }

  // The sound switch in a box without a caption.
  sound_ = gtk_check_button_new_with_mnemonic("_Sound");
  gtk_widget_set_halign(sound_, GTK_ALIGN_CENTER);
  Connect(
      sound_, "toggled",
      +[](GtkToggleButton* box, gpointer data) {
        auto* self = static_cast<SettingsWindow*>(data);
        if (!self->showing_state_) self->state_.SetSound(gtk_toggle_button_get_active(box));
      },
      this);
  gtk_box_pack_start(GTK_BOX(page), GroupBox(nullptr, sound_), FALSE, FALSE, 0);

  // "Speed": "Slowly" ... "Faster" over the bar, 0 to 10 with a mark at every step below it.
  GtkWidget* speed = gtk_grid_new();
  GtkWidget* slow = gtk_label_new("Slowly");
  GtkWidget* fast = gtk_label_new("Faster");
  gtk_widget_set_halign(slow, GTK_ALIGN_START);
  gtk_widget_set_halign(fast, GTK_ALIGN_END);
  gtk_widget_set_hexpand(slow, TRUE);
  gtk_widget_set_hexpand(fast, TRUE);
  speed_bar_ =
      gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, saver::kSpeedMin, saver::kSpeedMax, 1);
  gtk_scale_set_draw_value(GTK_SCALE(speed_bar_), FALSE);
  gtk_range_set_increments(GTK_RANGE(speed_bar_), 1, 1);
  gtk_range_set_round_digits(GTK_RANGE(speed_bar_), 0);
  for (int step = saver::kSpeedMin; step <= saver::kSpeedMax; ++step) {
    gtk_scale_add_mark(GTK_SCALE(speed_bar_), step, GTK_POS_BOTTOM, nullptr);
  }
  gtk_widget_set_hexpand(speed_bar_, TRUE);
  Connect(
      speed_bar_, "value-changed",
      +[](GtkRange* range, gpointer data) {
        auto* self = static_cast<SettingsWindow*>(data);
        if (self->showing_state_) return;
        const double value = gtk_range_get_value(range);
        self->state_.SetSpeed(static_cast<std::int32_t>(std::lround(value)));
        // The bar stops at whole steps only, as the stored number does.
        if (value != self->state_.SpeedBarPosition()) {
          gtk_range_set_value(range, self->state_.SpeedBarPosition());
        }
      },
      this);
  gtk_grid_attach(GTK_GRID(speed), slow, 0, 0, 1, 1);
  gtk_grid_attach(GTK_GRID(speed), fast, 1, 0, 1, 1);
  gtk_grid_attach(GTK_GRID(speed), speed_bar_, 0, 1, 2, 1);
  gtk_box_pack_start(GTK_BOX(page), GroupBox("Speed", speed), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(page), BuildIdleStart(), FALSE, FALSE, 0);
  return page;
}

// "Start on idle": on, the login entry runs `vorn --on-idle` from the next login on, which
// starts the saver after the chosen minutes without input. The minutes are a list (a stored
// value not in it is added in its place): a spin button's icons need the system's image
// loaders, which a window of this kind should not depend on.
GtkWidget* SettingsWindow::BuildIdleStart() {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  idle_check_ = gtk_check_button_new_with_mnemonic("Start _after");
  idle_minutes_box_ = gtk_combo_box_text_new();
  std::vector<int> minutes = {1, 2, 3, 5, 10, 15, 20, 30, 45, 60, 90, 120, 180, 240, 360, 720};
  if (std::find(minutes.begin(), minutes.end(), idle_minutes_) == minutes.end()) {
    minutes.insert(std::upper_bound(minutes.begin(), minutes.end(), idle_minutes_), idle_minutes_);
  }
  for (std::size_t i = 0; i < minutes.size(); ++i) {
    gtk_combo_box_text_append(GTK_COMBO_BOX_TEXT(idle_minutes_box_),
                              std::to_string(minutes[i]).c_str(),
                              std::to_string(minutes[i]).c_str());
  }
  gtk_combo_box_set_active_id(GTK_COMBO_BOX(idle_minutes_box_),
                              std::to_string(idle_minutes_).c_str());
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(idle_check_), autostart_was_on_);
  gtk_widget_set_sensitive(idle_check_, autostart_file_.has_value());
  gtk_box_pack_start(GTK_BOX(row), idle_check_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), idle_minutes_box_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), gtk_label_new("minutes without input, at every login"), FALSE,
                     FALSE, 0);
  gtk_widget_set_tooltip_text(row,
                              "Vorn watches the session from the next login on (vorn --on-idle); "
                              "GNOME, KDE Plasma and other Wayland desktops");
  return GroupBox("Start on idle", row);
}

// The login entry as the check box says, when that changed. The program it starts is vorn
// beside this one (the package and the build tree put them together), else vorn on PATH.
void SettingsWindow::StoreIdleStart() {
  const bool on = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(idle_check_));
  if (!autostart_file_ || on == autostart_was_on_) return;
  std::string error;
  bool done = false;
  if (on) {
    std::string program;
    if (gchar* self = g_file_read_link("/proc/self/exe", nullptr)) {
      gchar* folder = g_path_get_dirname(self);
      gchar* beside = g_build_filename(folder, "vorn", nullptr);
      if (g_file_test(beside, G_FILE_TEST_IS_EXECUTABLE)) program = beside;
      g_free(beside);
      g_free(folder);
      g_free(self);
    }
    if (program.empty()) {
      if (gchar* found = g_find_program_in_path("vorn")) {
        program = found;
        g_free(found);
      }
    }
    const auto text = saver::AutostartEntryText(program);
    if (!text) {
      error = "vorn was not found beside vorn-settings or on PATH";
    } else {
      done = saver::WriteAutostartEntry(*autostart_file_, *text, error);
    }
  } else {
    done = saver::RemoveAutostartEntry(*autostart_file_, error);
  }
  if (!done) std::fprintf(stderr, "vorn-settings: the idle start: %s\n", error.c_str());
}

GtkWidget* SettingsWindow::BuildBackground() {
  GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  gtk_container_set_border_width(GTK_CONTAINER(page), 4);

  // The four choices in four columns. A radio group always has one item on, so a hidden
  // fifth one stands for "nothing selected" (a stored negative number).
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_box_set_homogeneous(GTK_BOX(row), TRUE);
  no_choice_ = gtk_radio_button_new(nullptr);
  GSList* group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(no_choice_));
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    choices_[i] = gtk_radio_button_new_with_mnemonic(group, kBackgroundMnemonics[i]);
    group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(choices_[i]));
    g_object_set_data(G_OBJECT(choices_[i]), "vorn-index", GINT_TO_POINTER(i));
    Connect(
        choices_[i], "toggled",
        +[](GtkToggleButton* button, gpointer data) {
          auto* self = static_cast<SettingsWindow*>(data);
          if (self->showing_state_ || !gtk_toggle_button_get_active(button)) return;
          self->OnBackground(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "vorn-index")));
        },
        this);
    gtk_box_pack_start(GTK_BOX(row), choices_[i], TRUE, TRUE, 0);
  }
  gtk_box_pack_start(GTK_BOX(row), no_choice_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(page), GroupBox(nullptr, row), FALSE, FALSE, 0);

  // The preview on a black panel.
  preview_ = gtk_drawing_area_new();
  gtk_widget_set_size_request(preview_, kPreviewWidth, kPreviewHeight);
  // The panel keeps the Windows dialog's size however tall the other page makes the window.
  gtk_widget_set_halign(preview_, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(preview_, GTK_ALIGN_CENTER);
  Connect(preview_, "draw", &SettingsWindow::DrawPreviewPanel, this);
  gtk_box_pack_start(GTK_BOX(page), preview_, TRUE, TRUE, 0);

  choose_ = gtk_button_new_with_mnemonic("_Choose picture");
  Connect(
      choose_, "clicked",
      +[](GtkButton*, gpointer self) { static_cast<SettingsWindow*>(self)->OnChoosePicture(); },
      this);
  gtk_box_pack_start(GTK_BOX(page), choose_, FALSE, FALSE, 0);
  return page;
}

void SettingsWindow::ShowState() {
  showing_state_ = true;
  gtk_range_set_value(GTK_RANGE(speed_bar_), state_.SpeedBarPosition());
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(sound_), state_.SoundChecked());
  const int choice = state_.BackgroundChoice();
  GtkWidget* on =
      choice >= 0 && choice < static_cast<int>(choices_.size()) ? choices_[choice] : no_choice_;
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(on), TRUE);
  for (std::size_t i = 0; i < choice_combos_.size(); ++i) {
    gtk_combo_box_set_active(GTK_COMBO_BOX(choice_combos_[i]), ChoiceRows()[i].get(state_));
  }
  gtk_widget_set_sensitive(choose_, state_.ChoosePictureEnabled());
  gtk_widget_queue_draw(preview_);
  showing_state_ = false;
}

void SettingsWindow::OnBackground(int index) {
  state_.SelectBackground(index);
  gtk_widget_set_sensitive(choose_, state_.ChoosePictureEnabled());
  gtk_widget_queue_draw(preview_);
}

void SettingsWindow::OnChoosePicture() {
  const std::string folder = state_.ChooserOpening();
  const std::string chosen =
      ChoosePicture(GTK_WINDOW(window_), folder, state_.ChooserFileName(), pictures_);
  // A picture that cannot be read leaves the preview black; the window goes on.
  state_.ChooserClosed(chosen);
  gtk_widget_queue_draw(preview_);
}

void SettingsWindow::OnOk() {
  if (closed_) return;
  // Every value in one replacement of the file: a reader, or a kill halfway, sees all of
  // them or none.
  if (settings_file_) {
    saver::IniFileBatch batch(*settings_file_);
    saver::TRegIniFile store(batch);
    const gchar* chosen = gtk_combo_box_get_active_id(GTK_COMBO_BOX(idle_minutes_box_));
    const int minutes = chosen != nullptr ? std::atoi(chosen) : idle_minutes_;
    if (!state_.WriteOnOk(store) || !saver::WriteIdleMinutes(store, minutes) || !batch.Commit()) {
      std::fprintf(stderr, "vorn-settings: the settings could not be written to %s\n",
                   settings_file_->c_str());
    }
  }
  StoreIdleStart();
  Close();  // also when the write failed
}

void SettingsWindow::Close() {
  if (closed_) return;
  closed_ = true;
  gtk_widget_hide(window_);
  gtk_main_quit();
}

void SettingsWindow::OnBanner() {
  GError* error = nullptr;
  // No parent window: given one, GTK hands the address on asynchronously and drops any
  // failure into a log message, so the user would never learn that no browser started. The
  // parent only matters to a sandbox's portal, which this program does not run in.
  if (!gtk_show_uri_on_window(nullptr, saver::kMakerAddress, gtk_get_current_event_time(),
                              &error)) {
    if (error != nullptr) g_error_free(error);
    GtkWidget* box =
        gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                               GTK_BUTTONS_OK, "%s", saver::kBrowserNotFound);
    gtk_window_set_title(GTK_WINDOW(box), saver::kBrowserNotFoundTitle);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
  }
}

bool SettingsWindow::OnKey(const GdkEventKey& key) {
  switch (key.keyval) {
    case GDK_KEY_Escape:
      Close();  // Cancel: nothing is stored
      return true;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: {
      // Enter is OK, as in a dialog, unless a push button has the focus: that button is the
      // one Enter presses then (Cancel, the banner, "Choose picture").
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window_));
      if (focus != nullptr && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus)) return false;
      OnOk();
      return true;
    }
    default:
      return false;
  }
}

gboolean SettingsWindow::DrawPreviewPanel(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto* self = static_cast<SettingsWindow*>(data);
  gfx::Bitmap panel(gtk_widget_get_allocated_width(widget),
                    gtk_widget_get_allocated_height(widget));
  saver::PaintPreviewPanel(panel, self->state_, self->screen_, self->built_in_);
  PaintBitmap(cr, panel, 0, 0);
  return TRUE;
}

gboolean SettingsWindow::DrawBanner(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto* self = static_cast<SettingsWindow*>(data);
  const int x = (gtk_widget_get_allocated_width(widget) - saver::kBannerWidth) / 2;
  const int y = (gtk_widget_get_allocated_height(widget) - saver::kBannerHeight) / 2;
  PaintBitmap(cr, self->banner_, x, y);
  // The maker's address, small, along the banner's lower edge.
  PangoLayout* layout = gtk_widget_create_pango_layout(widget, saver::kMakerAddress);
  PangoFontDescription* font = pango_font_description_from_string("Sans 7");
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  int text_width = 0;
  int text_height = 0;
  pango_layout_get_pixel_size(layout, &text_width, &text_height);
  cairo_set_source_rgb(cr, 200 / 255.0, 210 / 255.0, 230 / 255.0);
  cairo_move_to(cr, x + saver::kBannerWidth - 4 - text_width,
                y + saver::kBannerHeight - text_height);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  return TRUE;
}

}  // namespace vorn::gtk
