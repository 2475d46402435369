#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/sound_output.h"
#include "gfx/bitmap.h"
#include "platform/web/frame_digest.h"
#include "platform/web/local_storage_settings.h"
#include "platform/web/page_settings.h"
#include "platform/web/page_target.h"
#include "saver/background.h"
#include "saver/exit_rules.h"
#include "saver/saver_run.h"
#include "saver/scene_form_driver.h"
#include "scene/scene_host.h"

namespace vorn::web {

// The one picture the visitor chose with the page's file picker, by the name it was chosen
// under (the page keeps its bytes in local storage). A name the page does not hold is a
// file that does not exist.
class PagePictures final : public saver::PictureFiles {
 public:
  void Set(std::string name, std::vector<std::uint8_t> bytes) {
    name_ = std::move(name);
    bytes_ = std::move(bytes);
  }
  bool Exists(const std::string& path) override { return !bytes_.empty() && path == name_; }
  std::optional<gfx::Bitmap> Load(const std::string& path) override;

 private:
  std::string name_;
  std::vector<std::uint8_t> bytes_;
};

// A page cannot see the screen around it: the "desktop" background finds nothing and keeps
// the built-in picture, as the saver does wherever the screen cannot be read.
class NoScreen final : public saver::ScreenCapture {
 public:
  gfx::Bitmap CaptureScreen() override { return {}; }
};

// The screen the scene believes in: the canvas (in device pixels), or the playfield when the
// zoom scales; it changes with the window.
class PageDesktop final : public scene::Desktop {
 public:
  std::int32_t ScreenWidth() const override { return area.Width(); }
  std::int32_t ScreenHeight() const override { return area.Height(); }
  gfx::Rect area;
};

// What a test run asks of the page through its address: the recorder's seed, and a pixel
// digest of the first `digest_frames` frames.
struct TestOptions {
  std::optional<std::uint32_t> seed;
  std::int64_t digest_frames = 0;
};
TestOptions ReadTestOptions(const std::string& query);

// One run of the game in the page, from its start to the saver's end: the full-screen
// saver's window, with the canvas for a window.
//
// It plays as soon as it is made, in the page, silent until the browser lets sound play.
// The visitor's first gesture (Arm) makes it the full-screen saver: from then on the exit
// rules of the desktop hold (a key or a button at once, movements beyond the grace), and
// their exit stops the game, leaves full screen and tells the page. Leaving full screen
// any other way (the browser's Escape) closes it the same way.
class PageSaver final : public saver::FullScreenHost {
 public:
  // `width` x `height` device pixels of canvas; `query` the page address's query. The
  // pictures and the sound output outlive the saver.
  PageSaver(std::int32_t width, std::int32_t height, const std::string& query,
            PagePictures& pictures, audio::SoundOutput& sound);
  ~PageSaver() override;

  // The canvas has a new size (device pixels).
  void Resize(std::int32_t width, std::int32_t height);

  // The gesture that starts the saver: the exit rules from now on.
  void Arm();
  bool Armed() const { return rules_.has_value(); }
  bool Ended() const { return ended_; }

  // Input over the page, once armed.
  void KeyDown();
  void MouseDown();
  void MouseMove();
  void MouseUp();
  // The page left full screen by other means than our exit.
  void FullScreenLeft();

  // FullScreenHost.
  void StartThread() override;
  void StopThread() override;
  void SetScreenSaverRunning(bool) override {}
  void ShowCursor(bool show) override;
  void CloseWindow() override;

  const PageTarget& target() const { return *target_; }
  // What this run took from its settings and how it shows the game, one "name=value" a
  // line: delay (ms after each frame), zoom (0 ... 2), sound (1 when a device plays),
  // screen (the size the scene draws for), picture (where the frame lies on the canvas),
  // and Timing's two lines.
  std::string Status();
  // The frames run so far and the time they took ("frames", "busy_ms"), as in Status.
  std::string Timing();

 private:
  void AfterFrame();
  void Relayout(std::int32_t width, std::int32_t height);
  static void Tick(void* self);

  LocalStorageSettings storage_;
  AddressOverlay settings_;
  TestOptions test_;
  PagePictures* pictures_;
  saver::ZoomMode zoom_mode_;
  std::int32_t delay_ = 0;
  PageDesktop desktop_;
  saver::NoPasswordServices passwords_;
  FrameDigest digest_;
  // The pacing and everything its frames reach: stopped before any of it goes.
  saver::SaverRun run_;
  PageTarget* target_ = nullptr;             // owned by run_
  saver::FormSceneDriver* scene_ = nullptr;  // owned by run_
  std::optional<saver::FullScreenRules> rules_;
  long tick_ = 0;
  int cursor_count_ = 0;
  bool started_ = false;
  bool ended_ = false;
};

}  // namespace vorn::web
