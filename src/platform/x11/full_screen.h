#pragma once

#include "audio/sound_output.h"
#include "platform/x11/x11_display.h"
#include "saver/settings.h"

namespace vorn::x11 {

// `/s`: a borderless window over the whole screen, the cursor hidden, input grabbed; a key or
// a mouse button ends it, mouse movement after the grace of six per two seconds. Returns when
// the run has ended; the process then ends with exit code 0. `settings` is the run's store
// (the file with the run-time options over it); `sound` the device for the game's sounds,
// used only when the "SB" setting is on. Main thread.
void RunFullScreen(XConnection& x, saver::SettingsBackend& settings, audio::SoundOutput& sound);

}  // namespace vorn::x11
