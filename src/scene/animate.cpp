#include "scene/animate.h"

#include <algorithm>
#include <span>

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
      Background(Required(background)),
      Actors(&game),
      BackBuffer(kFieldWidth, kFieldHeight),
      BackCanvas(BackBuffer),
      restorer_(BackBuffer) {
  cells_.reserve(kMaxCells);
  BackCanvas.WatchDraws(&restorer_);
}

void TAnimate::TrustStableSources() {
  // The banner, the sheet it was cut from (the form's main sheet, which does not change
  // while its scene plays; the panel's cells cut straight from it are spared too) and the
  // kept cells.
  if (banner_from_ == nullptr) return;
  restorer_.AddStableSource(&BannerBuffer);
  restorer_.AddStableSource(banner_from_);
  for (const Cell& cell : cells_) restorer_.AddStableSource(&cell.pixels);
}

const gfx::Bitmap& TAnimate::ScaledCell(const gfx::Bitmap& sheet, const gfx::Rect& from,
                                        std::int32_t width, std::int32_t height) {
  auto cell = std::find_if(cells_.begin(), cells_.end(), [&](const Cell& c) {
    return c.sheet == &sheet && c.sheet_generation == sheet.generation() && c.from == from &&
           c.width == width && c.height == height;
  });
  if (cell != cells_.end()) return cell->pixels;
  if (cells_.size() >= kMaxCells) {
    // The kept cells are about to change under the pointers the restorer remembers.
    restorer_.ForgetSources();
    cells_.clear();
    TrustStableSources();
  }
  gfx::Bitmap pixels(width, height);
  gfx::Canvas(pixels).CopyRect({0, 0, width, height}, sheet, from);
  cells_.push_back({&sheet, sheet.generation(), from, width, height, std::move(pixels)});
  restorer_.AddStableSource(&cells_.back().pixels);
  return cells_.back().pixels;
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

  const bool partial = RestoreBackground();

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
  const std::span<const gfx::Rect> changed = restorer_.End();
  if (partial && sent_to_ == &target && sent_x_ == Game.FieldLeft &&
      sent_y_ == Game.FieldTop) {
    target.DrawChanged(Game.FieldLeft, Game.FieldTop, BackBuffer, changed);
  } else {
    target.Draw(Game.FieldLeft, Game.FieldTop, BackBuffer);
  }
  sent_to_ = &target;
  sent_x_ = Game.FieldLeft;
  sent_y_ = Game.FieldTop;
  Game.FieldClear = Game.RockCount == 0;
}

bool TAnimate::RestoreBackground() {
  return restorer_.Begin(*Background);
}

void TAnimate::DrawBanner(const TDlg_Vorn& form) {
  constexpr gfx::Rect kLogo = sheet::kLogo;
  // Cut once: the same logo every frame, and a picture that stays the same may be spared.
  // Cut again from a sheet prepared again in place (its generation tells).
  if (banner_from_ != &form.Image1 || banner_generation_ != form.Image1.generation() ||
      BannerBuffer.width() != kLogo.Width() || BannerBuffer.height() != kLogo.Height()) {
    restorer_.ForgetSources();
    BannerBuffer.Resize(kLogo.Width(), kLogo.Height());
    gfx::Canvas(BannerBuffer).CopyRect({0, 0, kLogo.Width(), kLogo.Height()}, form.Image1, kLogo);
    banner_from_ = &form.Image1;
    banner_generation_ = form.Image1.generation();
    TrustStableSources();
  }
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
