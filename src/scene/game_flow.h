#pragma once

#include <memory>

#include "actors/system_panel.h"
#include "actors/title.h"
#include "gfx/bitmap.h"

namespace vorn::scene {

class TAnimate;

// The two actors every game opens with, made the same way by StartScene and by the
// engine's Restart. Neither is in the list yet: the callers add them, each in its own
// order with the reseed between them.

// The title: constructed, PrepareBuffer (while its size is still 0 x 0), Setup(Frame 0,
// X 150, Y 200, no velocity, the title picture, the birth strip), Attach(engine, main
// sheet), which raises MessageShowing and ShipInPlay.
std::unique_ptr<actors::TTitle> MakeTitle(TAnimate& engine, const gfx::Bitmap* main_sheet,
                                          const gfx::Bitmap* title_picture,
                                          const gfx::Bitmap* birth_strip);

// The status panel: Setup(Frame 10, X 200, Y 400, DX -rnd(800) / 100, DY rnd(600) / 100,
// no sheets), DX drawn before DY, then SetEngine. The panel ignores all of it, but the two
// draws move the random sequence on, so they are made all the same.
std::unique_ptr<actors::TSystemPanel> MakePanel(TAnimate& engine);

}  // namespace vorn::scene
