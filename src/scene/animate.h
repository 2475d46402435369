#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "actors/actor_list.h"
#include "actors/tor.h"
#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "scene/frame_restorer.h"
#include "scene/game_state.h"
#include "scene/playfield.h"
#include "scene/target.h"

namespace vorn::actors {
class TRocket;
}

namespace vorn::scene {

class TDlg_Vorn;

// The scene engine: the ordered list of actors, the 800 x 600 back buffer each frame is
// composed in, and the state of a game (wave, last wave, lives, the current ship).
//
// One engine is made when the scene starts and lives until the program ends. It owns its
// actors through Actors; an actor leaves by removing itself in its Step, or when the game
// flow takes it out.
class TAnimate {
 public:
  // Create: `background` is borrowed (the scene form's Image4) and copied into the back
  // buffer at the start of every composition; `game` is the game state of the scene the
  // engine plays in (the form's), borrowed, and every actor of the list plays in it too. A
  // null background is refused with std::invalid_argument.
  TAnimate(const gfx::Bitmap* background, GameState& game);
  TAnimate(const TAnimate&) = delete;
  TAnimate& operator=(const TAnimate&) = delete;

  // Appends an actor at the end of Actors.
  void Add(std::unique_ptr<actors::TTor> actor);

  // Makes `ship` the current Ship, then appends it. Used by the ship birth. A template only
  // because the ship's class belongs to the layer above; it takes the ship's own type.
  template <class Rocket>
  void AddShip(std::unique_ptr<Rocket> ship) {
    if (!ship) throw std::invalid_argument("TAnimate::AddShip: no ship");
    Ship = ship.get();
    Add(std::move(ship));
  }

  // Composes one frame into BackBuffer and draws it onto `target` at (FieldLeft, FieldTop):
  // the one-time clear of the view area (the size comes from the scene form, Game.Dlg_Vorn), the
  // background, the actor pass (a failure inside it or the banner ends both silently), the logo
  // banner, the copy onto the target, and FieldClear from the rocks met.
  void Draw(TargetCanvas& target);

  // The game flow, run by the frame driver before Draw (defined in game_flow.cpp).
  // CheckShip: a birth at (192, 192) when no card shows, no ship is in play or alive and
  // lives are left; otherwise, with no lives left, the "The End..." card.
  // NextWave: after a composition that met no rock, once the title has released the first
  // wave and while lives are left and the last wave is not reached: Wave + 1 asteroids,
  // the ship taken away (no life lost), the "Good Luck!" card, a reseed.
  // Restart: every actor emptied out front first (the first one stepped once, then
  // whatever is first freed), the game's state reset (Wave 1, LastWave 6, Lives 5), and
  // the list made [title, panel].
  void CheckShip(const gfx::Bitmap* birth_strip, const gfx::Bitmap* main_sheet);
  void NextWave(const gfx::Bitmap* main_sheet);
  void Restart(const gfx::Bitmap* main_sheet, const gfx::Bitmap* title_picture,
               const gfx::Bitmap* birth_strip);

  // `from` of `sheet` scaled to width x height, made once and kept as long as the engine
  // and the sheet's pixels (past a handful of different cells the kept ones are dropped and
  // made anew). A picture
  // the engine keeps is one whose copies the next frame may spare (FrameRestorer).
  const gfx::Bitmap& ScaledCell(const gfx::Bitmap& sheet, const gfx::Rect& from,
                                std::int32_t width, std::int32_t height);

  // The frame composed last, as it went to the target; for reading only (tests, the
  // recorder). Nothing outside the engine may write it: the frame restorer counts on
  // knowing every write (scene/frame_restorer.h, invariant 1).
  const gfx::Bitmap& ComposedFrame() const { return BackBuffer; }

  // Whether the restorer checks every frame it spares (FrameRestorer::SetSelfCheck).
  void SetSelfCheck(bool on) { restorer_.SetSelfCheck(on); }

  GameState& Game;                  // the scene's game state; borrowed
  actors::TRocket* Ship = nullptr;  // the current ship while one exists; also in Actors
  const gfx::Bitmap* Background;    // borrowed
  actors::TActorList Actors;        // every actor, in stepping and drawing order
  bool TargetCleared = false;       // the view area has been cleared once
  gfx::Bitmap BannerBuffer;         // the logo banner, 300 x 45 while it is drawn
  std::int32_t Wave = 1;            // the wave under way
  std::int32_t LastWave = 20;       // the wave at which the game starts over
  std::int32_t Lives = 5;           // ships left, the one in play included

 private:
  // The frame under composition, 800 x 600, and the canvas every actor draws on. Only the
  // engine reaches them: actors get the canvas in their Step. The canvas lives as long as
  // the engine, so its pen keeps its colour and width from one frame to the next.
  gfx::Bitmap BackBuffer;
  gfx::Canvas BackCanvas;

  void DrawBanner(const TDlg_Vorn& form);
  // Puts the background under BackBuffer again: wholly the first time (and whenever the
  // background is another bitmap or was written since), else only where something was drawn
  // since the last time, which gives the same pixels for a fraction of the copying. Returns
  // false after a whole restore.
  bool RestoreBackground();

  // Tells the restorer which pictures stay as they are: BannerBuffer and the sheet it was
  // cut from, once cut, and the kept cells. After every ForgetSources.
  void TrustStableSources();

  struct Cell {
    const gfx::Bitmap* sheet;
    std::uint64_t sheet_generation;  // a sheet prepared again in place makes new cells
    gfx::Rect from;
    std::int32_t width;
    std::int32_t height;
    gfx::Bitmap pixels;
  };
  static constexpr std::size_t kMaxCells = 16;

  // Watches BackCanvas: puts the background back, spares what is drawn again the same and
  // knows the parts of BackBuffer that differ from the frame sent before.
  FrameRestorer restorer_;
  std::vector<Cell> cells_;  // ScaledCell's; reserved, so they never move
  const gfx::Bitmap* banner_from_ = nullptr;  // the sheet BannerBuffer was cut from; null before
  std::uint64_t banner_generation_ = 0;       // and that sheet's generation then
  // Where the last frame went, so that the next one may send only its changes there: the
  // restorer's changes are against the last frame (scene/frame_restorer.h, invariant 4),
  // which only a target that got it at the same place holds.
  const TargetCanvas* sent_to_ = nullptr;
  int sent_x_ = 0;
  int sent_y_ = 0;
};

}  // namespace vorn::scene
