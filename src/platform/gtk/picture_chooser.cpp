#include "platform/gtk/picture_chooser.h"

#include <algorithm>
#include <optional>

#include "base/ascii.h"
#include "platform/gtk/bitmap_cairo.h"
#include "saver/config_dialog_content.h"

namespace vorn::gtk {
namespace {

// The preview's state, alive while the chooser runs.
struct Preview {
  saver::PictureFiles* pictures;
  GtkWidget* area;
  gfx::Bitmap shown{kChooserPreviewWidth, kChooserPreviewHeight};
};

gboolean DrawPreview(GtkWidget*, cairo_t* cr, gpointer data) {
  PaintBitmap(cr, static_cast<Preview*>(data)->shown, 0, 0);
  return TRUE;
}

void UpdatePreview(GtkFileChooser* chooser, gpointer data) {
  auto* preview = static_cast<Preview*>(data);
  gchar* name = gtk_file_chooser_get_preview_filename(chooser);
  const bool file = name != nullptr && g_file_test(name, G_FILE_TEST_IS_REGULAR);
  if (file) {
    std::optional<gfx::Bitmap> picture;
    if (preview->pictures->Exists(name)) picture = preview->pictures->Load(name);
    saver::PaintChooserPreview(preview->shown, picture ? *picture : gfx::Bitmap(), gfx::kBlack);
    gtk_widget_queue_draw(preview->area);
  }
  // Folders and nothing selected show no preview at all, as a file that is no picture shows
  // a black one.
  gtk_file_chooser_set_preview_widget_active(chooser, file ? TRUE : FALSE);
  g_free(name);
}

// A file name pattern for an extension, blind to ASCII case: ".bmp" gives "*.[bB][mM][pP]".
std::string CaseBlindPattern(const char* extension) {
  std::string pattern = "*";
  for (const char* c = extension; *c != '\0'; ++c) {
    const char lower = base::AsciiLower(*c);
    const char upper = base::AsciiUpper(*c);
    if (lower == upper) {
      pattern += *c;
    } else {
      pattern += '[';
      pattern += lower;
      pattern += upper;
      pattern += ']';
    }
  }
  return pattern;
}

void FitChooser(GtkWidget* widget, gpointer data) {
  GtkWindow* window = GTK_WINDOW(widget);
  gtk_window_resize(window, kChooserWidth, kChooserHeight);
  int x = 0;
  int y = 0;
  auto* parent = static_cast<GtkWindow*>(data);
  if (parent != nullptr) {
    int px = 0;
    int py = 0;
    int pw = 0;
    int ph = 0;
    gtk_window_get_position(parent, &px, &py);
    gtk_window_get_size(parent, &pw, &ph);
    x = px + (pw - kChooserWidth) / 2;
    y = py + (ph - kChooserHeight) / 2;
  }
  GdkRectangle screen{0, 0, kChooserWidth, kChooserHeight};
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkMonitor* monitor =
      gdk_display_get_monitor_at_point(display, x + kChooserWidth / 2, y + kChooserHeight / 2);
  if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &screen);
  x = std::max(screen.x, std::min(x, screen.x + screen.width - kChooserWidth));
  y = std::max(screen.y, std::min(y, screen.y + screen.height - kChooserHeight));
  gtk_window_move(window, x, y);
}

}  // namespace

std::string ChoosePicture(GtkWindow* parent, const std::string& initial_folder,
                          const std::string& current_file, saver::PictureFiles& pictures) {
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(kChooserTitle, parent, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  // GTK's own first size, which it sets when the chooser maps, is wider than a 1024 x 768
  // screen; this one fits it with room for the places, the list and the preview. The
  // chooser is then centred on the settings window again, kept on the screen.
  g_signal_connect_after(dialog, "map", G_CALLBACK(FitChooser), parent);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);

  for (const saver::PictureFilter& f : saver::kPictureFilters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.caption);
    gtk_file_filter_add_pattern(filter, CaseBlindPattern(f.extension).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // the chooser owns it now
  }

  if (!initial_folder.empty()) gtk_file_chooser_set_current_folder(chooser, initial_folder.c_str());
  if (!current_file.empty() && g_file_test(current_file.c_str(), G_FILE_TEST_EXISTS)) {
    gtk_file_chooser_select_filename(chooser, current_file.c_str());
  }

  Preview preview{&pictures, gtk_drawing_area_new()};
  gtk_widget_set_size_request(preview.area, kChooserPreviewWidth, kChooserPreviewHeight);
  g_signal_connect(preview.area, "draw", G_CALLBACK(DrawPreview), &preview);
  gtk_file_chooser_set_preview_widget(chooser, preview.area);
  gtk_file_chooser_set_preview_widget_active(chooser, FALSE);
  g_signal_connect(chooser, "update-preview", G_CALLBACK(UpdatePreview), &preview);

  std::string chosen;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* name = gtk_file_chooser_get_filename(chooser);
    if (name != nullptr) chosen = name;
    g_free(name);
  }
  // Gone before `preview` is: no signal can reach it afterwards.
  gtk_widget_destroy(dialog);
  return chosen;
}

}  // namespace vorn::gtk
