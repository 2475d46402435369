#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>

#include "audio/sound_output.h"
#include "gfx/color.h"
#include "saver/command_line.h"
#include "saver/saver_run.h"
#include "saver/scene_form_driver.h"
#include "saver/settings.h"
#include "saver/zoom.h"
#include "scene/scene_host.h"
#include "scene/target.h"

namespace vorn::x11 {

// Starts the pacing thread of `run` in `mode` onto `target` over `area`. The run must own
// `scene` (and so the form behind it) and `target`, and refuses to start otherwise; it gets the
// preview frame's sleeper from here. The screen capture and the picture files serve the thread's
// constructor only and go when this returns; `capture_area` is the part of the root the
// "desktop" background is taken from (root coordinates), all of it when not given. False
// when nothing was started.
bool StartDrawing(saver::SaverRun& run, Display* display, saver::SettingsBackend& settings,
                  saver::FormSceneDriver& scene, scene::TargetCanvas& target, saver::SaverMode mode,
                  const gfx::Rect& area, std::optional<gfx::Rect> capture_area = std::nullopt);

// The user's "Zoom" choice, read as every setting is.
saver::ZoomMode ReadZoomMode(saver::SettingsBackend& settings);

// The full scene form (pictures, sounds, FormCreate) for `desktop`, its sound through `sound`;
// for a run to own.
std::unique_ptr<scene::TDlg_Vorn> MakeForm(const scene::Desktop& desktop, audio::SoundOutput* sound,
                                           saver::SettingsBackend& settings);

}  // namespace vorn::x11
