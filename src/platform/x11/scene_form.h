#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>

#include "audio/sound_output.h"
#include "gfx/color.h"
#include "saver/command_line.h"
#include "saver/saver_run.h"
#include "saver/settings.h"
#include "saver/zoom.h"
#include "scene/scene_host.h"
#include "scene/target.h"

namespace vorn::x11 {

// Starts the drawing thread of `run` in `mode` onto `target` over `area`. The run must own
// `target` and keep `form` alive; it gets the form's frame entry points and the preview
// frame's sleeper from here. The screen capture and the picture files serve the thread's
// constructor only and go when this returns; `capture_area` is the part of the root the
// "desktop" background is taken from (root coordinates), all of it when not given. False
// when nothing was started.
bool StartDrawing(saver::SaverRun& run, Display* display, saver::SettingsBackend& settings,
                  scene::TDlg_Vorn& form, scene::TargetCanvas& target, saver::SaverMode mode,
                  const gfx::Rect& area, std::optional<gfx::Rect> capture_area = std::nullopt);

// The user's "Zoom" choice, read as every setting is.
saver::ZoomMode ReadZoomMode(saver::SettingsBackend& settings);

// The full scene form (pictures, sounds, FormCreate) for `desktop`, its sound through `sound`.
std::unique_ptr<scene::TDlg_Vorn> MakeForm(const scene::Desktop& desktop, audio::SoundOutput* sound,
                                           saver::SettingsBackend& settings);

}  // namespace vorn::x11
