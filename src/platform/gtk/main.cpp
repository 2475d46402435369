// vorn-settings: the settings window of vorn on Linux. `vorn /c` starts it; it can also be
// started on its own (a desktop entry does). It reads and writes the same settings file as
// vorn, ${XDG_CONFIG_HOME:-$HOME/.config}/vorn/settings.ini. Every way out ends with exit
// code 0, as vorn's do.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "base/guarded_main.h"
#include "gfx/bmp.h"
#include "platform/gtk/settings_window.h"
#include "saver/ini_file.h"
#include "scene/assets.h"

namespace {

using namespace vorn;

constexpr char kUsage[] =
    "usage: vorn-settings [--display NAME]\n"
    "Shows the settings window of the Vorn screen saver. OK stores the settings in\n"
    "${XDG_CONFIG_HOME:-$HOME/.config}/vorn/settings.ini, Cancel and Escape store nothing.\n";

gfx::Bitmap BuiltInPicture(scene::AssetId id) {
  gfx::BmpReadResult result = gfx::ReadBmp(scene::AssetData(id));
  return result.ok() ? std::move(result.value().bitmap) : gfx::Bitmap();
}

int Run(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  // GTK takes its own options (--display NAME among them) out of the arguments.
  if (!gtk_init_check(&argc, &argv)) {
    std::fputs("vorn-settings: cannot open the display; `vorn /c` prints the settings\n", stderr);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "vorn-settings: unknown argument '%s'\n%s", argv[1], kUsage);
    return 0;
  }

  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const std::optional<std::filesystem::path> file =
      saver::SettingsFilePath(xdg != nullptr ? xdg : "", home != nullptr ? home : "");
  if (!file) {
    std::fputs("vorn-settings: neither XDG_CONFIG_HOME nor HOME is set: nothing will be stored\n",
               stderr);
  }
  gtk::SettingsWindow window(file, BuiltInPicture(scene::AssetId::kBackground),
                             BuiltInPicture(scene::AssetId::kMainSheet), g_get_home_dir());
  window.Run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return vorn::base::GuardedMain("vorn-settings", 0, [&] { return Run(argc, argv); });
}
