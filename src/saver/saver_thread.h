#pragma once

#include <cstdint>
#include <memory>

#include "actors/actor_list.h"
#include "actors/tor.h"
#include "gfx/color.h"
#include "saver/background.h"
#include "saver/command_line.h"
#include "saver/pacing.h"
#include "saver/settings.h"
#include "scene/game_state.h"
#include "scene/preview.h"
#include "scene/target.h"

namespace vorn::saver {

// The game side of a full-screen frame: the scene form's StartScene and DrawFrame
// (FormSceneDriver forwards to the real form; tests use fakes).
class SceneDriver {
 public:
  virtual ~SceneDriver() = default;
  // Called once by TSaverThread's constructor on the main thread, in every mode but the
  // preview, with the drawing area: sets the engine up for a target of that size.
  virtual void StartScene(const gfx::Rect& area) = 0;
  // Called by TSaverThread::PaintFrame on the main thread, through the hand-off, once per
  // frame in every mode but the preview: runs one whole frame of the game onto `target`.
  virtual void DrawFrame(scene::TargetCanvas& target) = 0;
};

// What the drawing thread's constructor and frames reach outside themselves. The frames use
// the scene (with its pictures) and the frame sleeper, and draw onto the target: the run that
// starts the thread (SaverRun) owns those and keeps them until no frame can run any more. The
// settings store, the screen and the pictures serve the constructor only.
struct SaverThreadServices {
  SettingsBackend& settings;  // read once, in the constructor
  SceneDriver& scene;         // the scene form's entry points
  gfx::Bitmap& background;    // the scene form's Image4, prepared by the constructor
  const gfx::Bitmap& sheet;   // the scene form's Image1, for the preview's asteroid
  ScreenCapture& screen;      // for the "Windows" background
  PictureFiles& pictures;     // for the "Pictures" background
  Sleeper& frame_sleeper;     // the preview frame's extra 100 ms, on the main thread
};

// The drawing thread: TSaverBasics with the frame of the launch mode. In the preview a lone
// large asteroid turns on its spot in the middle of a black area; in every other mode a frame
// is one frame of the game.
class TSaverThread final : public TSaverBasics {
 public:
  // On the main thread, in this order: reads "Type_Scrren", "NameFile_Background" and "Speed";
  // sets Delay from the speed table; prepares the background picture from the settings, in
  // the preview too; then, in the preview, makes PreviewRock (frame 10, centred, still,
  // frozen, cut from `sheet`), or otherwise calls StartScene with Area. The scene form must
  // exist before and outlive every frame. The platform starts the thread after the
  // constructor has returned.
  TSaverThread(SaverMode mode, scene::TargetCanvas* Target, const gfx::Rect& Area,
               const SaverThreadServices& services);

  // Preview: fills Buffer black, steps PreviewRock on it, draws Buffer onto Target at (0, 0),
  // then sleeps 100 ms more when Delay is below 100. Otherwise: DrawFrame onto Target.
  void PaintFrame() override;
  // Frees Buffer.
  void Cleanup() override;

  // The background kind that the constructor applied in the end.
  BackgroundKind AppliedBackground() const { return background_; }

  // The one actor of the preview, never in any list; null in the other modes.
  std::unique_ptr<actors::TTor> PreviewRock;

 private:
  SaverMode mode_;
  SceneDriver* scene_;
  Sleeper* frame_sleeper_;
  BackgroundKind background_ = BackgroundKind::BuiltIn;
  scene::GameState preview_game_;  // the little the preview's asteroid reads of a game
  actors::TActorList no_actors_;   // the preview's asteroid steps without a list
};

// The preview's asteroid: frame 10, at (AreaWidth div 2 - 32, AreaHeight div 2 - 32).
inline constexpr std::int32_t kPreviewRockFrame = scene::kPreviewRockFrame;
inline constexpr std::int32_t kPreviewExtraSleep = 100;

}  // namespace vorn::saver
