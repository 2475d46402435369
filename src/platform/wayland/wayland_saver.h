#pragma once

#include <optional>
#include <string>

#include "audio/sound_output.h"
#include "saver/settings.h"

namespace vorn::wayland {

// The full-screen saver on a Wayland compositor, through GTK (already initialised for its
// Wayland backend). Every output is covered by a surface of its own above every window: a
// layer-shell overlay where the compositor offers the layer shell (`layer_shell`, as
// gtk_layer_is_supported() said), else a full-screen window (said once on stderr), raised
// with the activation token GDK was given, GNOME Shell's overview closed first; when none of
// them has the keyboard a second later, that is said in one line. The game plays on the output
// named `output`, else on the first one listed; the others are black. Outputs that come later are
// covered black; when the game's output goes, the game moves on to another one. A key, a button or
// mouse movement beyond the grace ends it, as do SIGTERM, SIGINT and SIGHUP. Returns the process's
// exit code. Main thread.
int RunFullScreen(saver::SettingsBackend& settings, audio::SoundOutput& sound,
                  const std::optional<std::string>& output, bool layer_shell);

}  // namespace vorn::wayland
