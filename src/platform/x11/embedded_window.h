#pragma once

#include <X11/Xlib.h>

#include "audio/sound_output.h"
#include "platform/x11/x11_display.h"
#include "saver/settings.h"

namespace vorn::x11 {

// The two ways this program draws into a window it is given rather than one it covers the
// screen with. Each returns when its run has ended; the process then ends with exit code 0.
// `settings` is the run's store (the file with the run-time options over it). Main thread.

// `/p ID`: a child window inside `parent` with its size, showing the lone turning asteroid;
// ends when the parent (and so the child) is destroyed, or at once when `parent` names no
// window.
void RunPreview(XConnection& x, saver::SettingsBackend& settings, Window parent);

// `--root` / `--window-id`: the game drawn into `window`, which belongs to someone else
// (xscreensaver) and whose size it follows. Only draws; ends on SIGTERM, SIGINT or SIGHUP,
// or when the window is destroyed, or at once when `window` names no window. `sound` is the
// device for the game's sounds, used only when the "SB" setting is on.
void RunHack(XConnection& x, saver::SettingsBackend& settings, audio::SoundOutput& sound,
             Window window);

}  // namespace vorn::x11
