#pragma once

#include <X11/Xlib.h>

#include "audio/sound_output.h"
#include "platform/x11/x11_display.h"
#include "saver/settings.h"

namespace vorn::x11 {

// The three ways this program draws on X11. Each returns when its run has ended; the
// process then ends with exit code 0. `settings` is the run's store (the file with the
// run-time options over it); `sound` the device for the game's sounds, used only when the
// "SB" setting is on. Main thread.

// `/s`: a borderless window over the whole screen, the cursor hidden, input grabbed; a key or
// a mouse button ends it, mouse movement after the grace of six per two seconds.
void RunFullScreen(XConnection& x, saver::SettingsBackend& settings, audio::SoundOutput& sound);

// `/p ID`: a child window inside `parent` with its size, showing the lone turning asteroid;
// ends when the parent (and so the child) is destroyed, or at once when `parent` names no
// window.
void RunPreview(XConnection& x, saver::SettingsBackend& settings, Window parent);

// `--root` / `--window-id`: the game drawn into `window`, which belongs to someone else
// (xscreensaver) and whose size it follows. Only draws; ends on SIGTERM, SIGINT or SIGHUP,
// or when the window is destroyed, or at once when `window` names no window.
void RunHack(XConnection& x, saver::SettingsBackend& settings, audio::SoundOutput& sound,
             Window window);

// Makes SIGTERM, SIGINT and SIGHUP end the runs above through their loops. Call once, before
// any thread starts.
void InstallStopSignals();

}  // namespace vorn::x11
