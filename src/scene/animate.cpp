#include "scene/animate.h"

#include "actors/tor.h"
#include "scene/game_state.h"
#include "scene/scene_host.h"
#include "scene/sheet_layout.h"

namespace vorn::scene {

namespace {

const gfx::Bitmap* Required(const gfx::Bitmap* background) {
  if (background == nullptr) throw std::invalid_argument("TAnimate: no background picture");
  return background;
}

}  // namespace

TAnimate::TAnimate(const gfx::Bitmap* background, GameState& game)
    : Game(game),
      BackBuffer(kFieldWidth, kFieldHeight),
      Background(Required(background)),
      Actors(&game),
      BackCanvas(BackBuffer) {
  changed_.reserve(2 * gfx::DamageList::kMaxRects);
  BackCanvas.TrackDamage(&drawn_);
}

void TAnimate::Add(std::unique_ptr<actors::TTor> actor) {
  Actors.Add(std::move(actor));
}

void TAnimate::Draw(TargetCanvas& target) {
  Game.RockCount = 0;

  if (!TargetCleared) {
    if (Game.Dlg_Vorn == nullptr) throw std::logic_error("TAnimate::Draw: no scene form");
    target.FillRect({0, 0, Game.Dlg_Vorn->ViewWidth, Game.Dlg_Vorn->ViewHeight}, gfx::kBlack);
    TargetCleared = true;
  }

  RestoreBackground();

  try {
    // The count is read afresh each time round: actors appended by a step are stepped in
    // this pass too. After a removal the actor that moves into position i is passed over.
    for (std::int32_t i = 0; i < Actors.Count(); ++i) {
      actors::TTor& actor = Actors[i];
      if (actors::IsRock(actor)) ++Game.RockCount;
      actor.Step(BackCanvas, Actors, i);  // may have destroyed `actor`
    }
    if (Game.Dlg_Vorn == nullptr) throw std::logic_error("TAnimate::Draw: no scene form");
    DrawBanner(*Game.Dlg_Vorn);
  } catch (...) {
    // A failing step ends this frame's pass and the banner; the frame still goes out.
  }

  // What differs from the frame sent before: the parts restored to the background and the
  // parts drawn since. Only worth telling a target that got that frame at the same place.
  if (!restored_all_ && sent_to_ == &target && sent_x_ == Game.FieldLeft &&
      sent_y_ == Game.FieldTop) {
    changed_.insert(changed_.end(), drawn_.rects().begin(), drawn_.rects().end());
    target.DrawChanged(Game.FieldLeft, Game.FieldTop, BackBuffer, changed_);
  } else {
    target.Draw(Game.FieldLeft, Game.FieldTop, BackBuffer);
  }
  sent_to_ = &target;
  sent_x_ = Game.FieldLeft;
  sent_y_ = Game.FieldTop;
  Game.FieldClear = Game.RockCount == 0;
}

void TAnimate::RestoreBackground() {
  changed_.clear();
  BackCanvas.TrackDamage(nullptr);  // putting the background back is no drawing of a frame
  restored_all_ = restored_from_ != Background;
  if (restored_all_) {
    BackCanvas.Draw(0, 0, *Background);
    restored_from_ = Background;
  } else {
    for (const gfx::Rect& r : drawn_.rects()) {
      BackCanvas.CopyRect(r, *Background, r);
      changed_.push_back(r);
    }
  }
  drawn_.Clear();
  BackCanvas.TrackDamage(&drawn_);
}

void TAnimate::DrawBanner(const TDlg_Vorn& form) {
  constexpr gfx::Rect kLogo = sheet::kLogo;
  BannerBuffer.Resize(kLogo.Width(), kLogo.Height());
  gfx::Canvas(BannerBuffer).CopyRect({0, 0, kLogo.Width(), kLogo.Height()}, form.Image1, kLogo);
  int x = 490;
  int y = 550;
  const std::int32_t screen_width = Game.ScreenWidth;
  if (screen_width < kFieldWidth) {
    x = screen_width - 250;
    y = Game.ScreenHeight + 10;
  }
  BackCanvas.Draw(x, y, BannerBuffer);
}

}  // namespace vorn::scene
