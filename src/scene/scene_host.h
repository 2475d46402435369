#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "audio/sound_list.h"
#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "scene/game_state.h"

namespace vorn::audio {
class SoundDevice;
class SoundOutput;
}  // namespace vorn::audio

namespace vorn::scene {

class TAnimate;
class TargetCanvas;

// The primary display, as far as the scene needs it: its size in pixels, and where it lies on
// the target the frames are drawn on. Each platform implements it once (the Windows screen
// metrics and monitor list, the X11 monitors); FixedDesktop stands in for tests and the
// recorder.
//
// Read by StartScene, once, on the main thread: the scene keeps what it is told (see
// TDlg_Vorn::Reshape) and never asks again; a host whose screen changes tells the scene
// with Reshape. It must be cheap and must not fail.
class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual std::int32_t ScreenWidth() const = 0;
  virtual std::int32_t ScreenHeight() const = 0;
  // The primary display's rectangle on the target, in the target's coordinates: the
  // playfield is centred on it. When the target is the primary display alone this is
  // (0, 0, ScreenWidth, ScreenHeight); a window that covers several monitors finds the
  // primary one somewhere inside. Read by StartScene, once.
  virtual gfx::Rect PrimaryArea() const { return {0, 0, ScreenWidth(), ScreenHeight()}; }
};

// A desktop of a size fixed at construction, lying at the target's origin or at a given
// place on it.
class FixedDesktop final : public Desktop {
 public:
  FixedDesktop(std::int32_t width, std::int32_t height) : area_{0, 0, width, height} {}
  explicit FixedDesktop(const gfx::Rect& primary_area) : area_(primary_area) {}
  std::int32_t ScreenWidth() const override { return area_.Width(); }
  std::int32_t ScreenHeight() const override { return area_.Height(); }
  gfx::Rect PrimaryArea() const override { return area_; }

 private:
  gfx::Rect area_;
};

// The saver's settings store, as far as the scene reads it. The saver layer adapts its
// store (the registry on Windows, a file elsewhere, a map in tests) to it.
//
// Called on the main thread by FormCreate, once, when the scene form is created; the
// store is opened for the read and closed again, so a reader need keep nothing open.
class SettingsReader {
 public:
  virtual ~SettingsReader() = default;
  // The truth value `name` of `section`; `def` when it is missing or not a number.
  virtual bool ReadBool(const std::string& section, const std::string& name, bool def) = 0;
};

// The scene form: one whole scene. It holds the four pictures, the sound list with its
// device and the game state with its random generator for the whole run, and offers the
// scene's two entry points, StartScene and DrawFrame. It is never shown. Scenes share
// nothing: two forms play side by side without touching each other.
//
// Ownership: the form owns its pictures, its sound list and device, and the engine that
// StartScene makes. The desktop and the sound output are the platform's and must outlive
// the form. Everything runs on the main thread.
class TDlg_Vorn {
 public:
  // A form with empty pictures and unloaded sounds. `desktop` null: a fixed 800 x 600
  // screen. `output` null: no sound device at all, so the scene stays silent whatever
  // the setting says. LoadBuiltInAssets fills the pictures and sounds.
  explicit TDlg_Vorn(const Desktop* desktop = nullptr, audio::SoundOutput* output = nullptr);
  ~TDlg_Vorn();
  TDlg_Vorn(const TDlg_Vorn&) = delete;
  TDlg_Vorn& operator=(const TDlg_Vorn&) = delete;

  // The creation event: reads "SB" of "Screen Saver" (default false); true starts the
  // sound device (a device that fails to start is stopped again and the scene is
  // silent), false stops it.
  void FormCreate(SettingsReader& settings);

  // Sets the scene up on the target area `area` (left, top, right, bottom): the view size,
  // WaveList, the playfield's place (centred on the primary display's area on the target,
  // Desktop::PrimaryArea), the engine with its
  // title and status panel, and the volumes of sound items 7 and 6. Called once, before
  // the first DrawFrame; a second call is refused with std::logic_error.
  void StartScene(const gfx::Rect& area);

  // One frame: AutoPilot, CheckShip, NextWave, Restart when no lives are left or the last
  // wave has come, then the composition onto `target`. Before StartScene it throws
  // std::logic_error.
  void DrawFrame(TargetCanvas& target);

  // Steers the engine's ship toward the nearest rock and presses its keys; nothing before
  // StartScene or while there is no ship.
  void AutoPilot();

  // What the host tells the scene about where it plays: the primary display's rectangle on
  // the target (its size is the screen the status panel and the banner follow; the
  // playfield is centred on it) and the size of the target area, cleared once before the
  // first frame. StartScene calls it with the desktop's primary area and its own area; a
  // host whose target changes size calls it again between frames.
  void Reshape(const gfx::Rect& primary_area, std::int32_t view_width, std::int32_t view_height);

  const Desktop& desktop() const { return *desktop_; }
  // Replaces the desktop (null: the fixed 800 x 600 one). Not owned.
  void SetDesktop(const Desktop* desktop);
  // Whether sounds reach a running device.
  bool SoundRunning() const;

  // The form's components, in their declared order.
  gfx::Bitmap Image4;                            // the background, 800 x 600
  gfx::Bitmap Image3;                            // the birth strip, 230 x 2295
  audio::SoundList DXWaveList1;                  // the nine sounds
  std::unique_ptr<audio::SoundDevice> DXSound1;  // null when the platform gave no output
  gfx::Bitmap Image1;                            // the main sprite sheet, 384 x 1344
  gfx::Bitmap Image5;                            // the title picture, 480 x 240
  std::unique_ptr<TAnimate> Engine;              // made by StartScene
  std::int32_t ViewWidth = 0;                    // size of the target area, from Reshape
  std::int32_t ViewHeight = 0;
  // The state of this scene's game: score, flags, keys, the playfield's place, the screen
  // size, the random generator; its Dlg_Vorn is this form, its WaveList DXWaveList1 once
  // the scene has started.
  GameState Game;

 private:
  // The screen a form without a desktop of its own believes in: the playfield's size.
  FixedDesktop playfield_desktop_{kFieldWidth, kFieldHeight};
  const Desktop* desktop_;
};

// Decodes the built-in pictures into the form's four 32-bit bitmaps (LoadBuiltInPictures),
// loads the nine built-in sounds into its list (LoadBuiltInSounds), or both
// (LoadBuiltInAssets). Throws std::runtime_error naming the asset when one cannot be decoded
// (the program was built with a broken asset). Needs the program to link the assets in
// (vorn_link_assets); kept apart from the form so that code that only draws with a form does
// not. None of them opens a device.
void LoadBuiltInPictures(TDlg_Vorn& form);
void LoadBuiltInSounds(TDlg_Vorn& form);
void LoadBuiltInAssets(TDlg_Vorn& form);

// The form a preview needs: on `desktop`, with only the main sheet decoded (the lone
// asteroid is all a preview draws), no sounds, no sound device and no creation event, so it
// opens nothing. Throws std::runtime_error like LoadBuiltInPictures.
std::unique_ptr<TDlg_Vorn> CreatePreviewForm(const Desktop& desktop);

// What a full-screen host does to make the scene form: constructs it on `desktop` and
// `output`, loads the built-in assets and runs FormCreate, which opens the sound device when
// "SB" asks for it,
// with `settings`. The caller keeps the form until the program ends.
std::unique_ptr<TDlg_Vorn> CreateSceneForm(const Desktop& desktop, audio::SoundOutput* output,
                                           SettingsReader& settings);

}  // namespace vorn::scene
