/*
 * Runs one game in the page, from its settings to its end. The constructor reads the settings,
 * lays out the target, makes the scene and starts the run, whose timer pacing calls AfterFrame to
 * put each frame on the canvas. Input has no effect until Arm makes the exit rules and starts
 * their interval timer. The game ends through CloseWindow or FullScreenLeft; both set ended_,
 * which keeps the page from being told twice.
 */
#include "platform/web/page_saver.h"

#include <cstdio>

#include "gfx/bmp.h"
#include "platform/web/browser.h"
#include "platform/web/timer_pacing.h"
#include "saver/integer_syntax.h"
#include "saver/pacing.h"
#include "saver/scene_settings.h"
#include "saver/settings.h"
#include "saver/zoom.h"
#include "scene/random.h"

namespace vorn::web {

std::optional<gfx::Bitmap> PagePictures::Load(const std::string& path) {
  if (!Exists(path)) return std::nullopt;
  // The bytes are decoded afresh on each load; bytes that do not parse as a BMP give the same
  // nullopt as an unknown name.
  gfx::BmpReadResult result = gfx::ReadBmp(bytes_);
  if (!result.ok()) return std::nullopt;
  return std::move(result.value().bitmap);
}

// For "?seed=7&digest=3" the first pass cuts off "seed=7" and leaves "digest=3", which the second
// takes whole as no & follows. Pairs without =, negative numbers and text that is no integer are
// skipped; of a repeated name the last valid value stays.
TestOptions ReadTestOptions(const std::string& query) {
  TestOptions options;
  std::string_view rest = query;
  if (!rest.empty() && rest.front() == '?') rest.remove_prefix(1);
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = pair.substr(0, eq);
    const std::optional<std::int32_t> value = saver::ParseInteger(pair.substr(eq + 1));
    if (!value || *value < 0) continue;
    if (name == "seed") options.seed = static_cast<std::uint32_t>(*value);
    if (name == "digest") options.digest_frames = *value;
  }
  return options;
}

PageSaver::PageSaver(std::int32_t width, std::int32_t height, const std::string& query,
                     PagePictures& pictures, audio::SoundOutput& sound)
    : settings_(storage_, ReadAddressSettings(query)),
      test_(ReadTestOptions(query)),
      pictures_(&pictures),
      run_(std::make_unique<TimerPacing>([this] { AfterFrame(); })) {
  saver::TRegIniFile store(settings_);
  zoom_mode_ = saver::ZoomModeOf(saver::ReadZoomSetting(store));
  delay_ = saver::DelayForSpeed(saver::ReadThreadSettings(store).Speed);
  target_ = &run_.Make<PageTarget>();
  // The layout comes before the scene is made, because the scene form is created with the area it
  // gives.
  desktop_.area = target_->Layout(width, height, zoom_mode_);
  saver::SceneSettings reader(settings_);
  scene_ = &run_.Make<saver::FormSceneDriver>(scene::CreateSceneForm(desktop_, &sound, reader));
  if (test_.seed) {
    // The recorder's fixed clock and seed: the same game, frame for frame.
    scene_->form().Game.Random.SetClock(scene::SequenceClock(*test_.seed));
    scene_->form().Game.Random.SetSeed(*test_.seed);
  }
  StartThread();
}

PageSaver::~PageSaver() {
  // The interval holds a bare pointer to this object, so it must be cleared before the object
  // goes.
  if (tick_ != 0) browser::ClearInterval(tick_);
  run_.Stop();
}

void PageSaver::StartThread() {
  // Once a run: the page starts it when made, the gesture's FormShow finds it started, and
  // a scene is started only once.
  if (started_) return;
  started_ = true;
  NoScreen screen;
  NoSleeper& sleeper = run_.Make<NoSleeper>();
  scene::TDlg_Vorn& form = scene_->form();
  run_.Start(saver::SaverMode::FullScreen, target_, desktop_.area,
             {settings_, *scene_, form.Image4, form.Image1, screen, *pictures_, sleeper});
  // Set once the scene has started, so that what StartScene did is not announced.
  form.DXWaveList1.on_play = [](int item) { browser::SoundPlayed(item); };
}

void PageSaver::StopThread() {
  run_.Stop();
  if (tick_ != 0) browser::ClearInterval(tick_);
  // Zero marks that no interval is running, so the destructor does not clear the same id again.
  tick_ = 0;
}

void PageSaver::AfterFrame() {
  browser::Present(target_->TakePuts(), *target_);
  // With digest_frames at 3, the third frame brings the count to 3, stops the run and sends the
  // digest; after that the test fails, so it is sent once.
  if (digest_.frames() < test_.digest_frames) {
    digest_.Add(target_->frame().Pixels());
    digest_.CountFrame();
    if (digest_.frames() == test_.digest_frames) {
      // The test compares the canvas with the recorder's frame next: it stays as it is.
      StopThread();
      browser::Digest(digest_.Hex());
    }
  }
}

std::string PageSaver::Status() {
  const gfx::Rect& at = target_->picture_rect();
  // One name=value a line; a picture 1280 by 960 at left 0, top 60 reads "picture=0,60,1280x960".
  return "delay=" + std::to_string(delay_) +
         "\nzoom=" + std::to_string(static_cast<int>(zoom_mode_)) +
         "\nsound=" + (scene_->form().SoundRunning() ? "1" : "0") +
         "\nscreen=" + std::to_string(desktop_.area.Width()) + "x" +
         std::to_string(desktop_.area.Height()) + "\npicture=" + std::to_string(at.left) + "," +
         std::to_string(at.top) + "," + std::to_string(at.Width()) + "x" +
         std::to_string(at.Height()) + "\n" + Timing();
}

std::string PageSaver::Timing() {
  const TimerPacing* pacing = run_.Thread<TimerPacing>();
  if (pacing == nullptr) return "";
  char text[64];
  std::snprintf(text, sizeof text, "frames=%ld\nbusy_ms=%.3f\n", pacing->frames(),
                pacing->busy_ms());
  return text;
}

void PageSaver::Resize(std::int32_t width, std::int32_t height) {
  desktop_.area = target_->Layout(width, height, zoom_mode_);
  scene::TDlg_Vorn& form = scene_->form();
  if (form.Engine) {
    form.Reshape(desktop_.area, desktop_.area.Width(), desktop_.area.Height());
    // An unscaled frame has to follow the field's new place, which Reshape has to work out first.
    if (!target_->zoom().scaled) target_->MoveFrame(form.Game.FieldLeft, form.Game.FieldTop);
  }
  // Shown at once, without waiting for the next frame.
  browser::Present(target_->TakePuts(), *target_);
}

void PageSaver::Arm() {
  // A second gesture in the same run changes nothing, and an ended run cannot be armed again.
  if (rules_ || ended_) return;
  rules_.emplace(*this, passwords_);
  rules_->FormCreate();
  rules_->FormShow();
  tick_ = browser::SetInterval(&PageSaver::Tick, saver::FullScreenRules::kTimerInterval, this);
}

// The timer takes a plain function pointer, so the object comes back through the data argument
// given in Arm.
void PageSaver::Tick(void* self) {
  auto* saver = static_cast<PageSaver*>(self);
  if (saver->rules_) saver->rules_->Timer1Timer();
}

void PageSaver::KeyDown() {
  if (rules_) rules_->KeyDown();
}
void PageSaver::MouseDown() {
  if (rules_) rules_->FormMouseDown();
}
void PageSaver::MouseMove() {
  if (rules_) rules_->FormMouseMove();
}
void PageSaver::MouseUp() {
  if (rules_) rules_->FormMouseUp();
}

void PageSaver::FullScreenLeft() {
  // When CloseWindow has ended the game, the page's report that full screen was left stops here.
  if (!rules_ || ended_) return;
  rules_->FormClose();
  ended_ = true;
  browser::GameEnded();
}

void PageSaver::ShowCursor(bool show) {
  // A count, not a flag: from 0, two hides give -2, and the pointer returns only after two shows.
  cursor_count_ += show ? 1 : -1;
  browser::ShowPointer(cursor_count_ >= 0);
}

void PageSaver::CloseWindow() {
  // Set before the browser is asked to leave full screen, so that FullScreenLeft finds the game
  // already ended. The object itself stays until its owner replaces it.
  if (ended_) return;
  ended_ = true;
  browser::LeaveFullScreen();
  browser::GameEnded();
}

}  // namespace vorn::web
