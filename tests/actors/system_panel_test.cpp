#include "actors/system_panel.h"

#include <gtest/gtest.h>

#include <memory>

#include "actors/actor_list.h"
#include "actors/rocket.h"
#include "actors/ship_test_support.h"
#include "scene/scene_host.h"

namespace vorn::actors {
namespace {

using testing::CellColor;
using testing::ShipSheet;

gfx::Color Digit(int d) {
  return CellColor(testing::kDigits, d);
}

class PanelTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    auto panel = NewActor<TSystemPanel>();
    panel->Setup(10, 200, 400, -3.5, 2.5, nullptr, nullptr);
    panel->SetEngine(&engine_);
    engine_.Add(std::move(panel));
    UseScreen(800);
  }
  // The scene told of a primary display `width` pixels wide.
  void UseScreen(int width) {
    Game.ScreenWidth = width;
    Game.ScreenHeight = 768;
  }

  TRocket& AddShip() {
    auto ship = NewActor<TRocket>();
    ship->Setup(0, 300, 300, 0, 0, &ShipSheet(), nullptr);
    ship->SetEngine(&engine_);
    TRocket& ref = *ship;
    engine_.AddShip(std::move(ship));
    return ref;
  }

  void StepPanel() {
    ClearBack();
    engine_.Actors[0].Step(canvas_, engine_.Actors, 0);
  }
};

TEST_F(PanelTest, DrawsNothingWithoutAShip) {
  Game.Score = 1234;
  StepPanel();
  EXPECT_EQ(back_, gfx::Bitmap(800, 600, kBack));
  static_cast<TSystemPanel&>(engine_.Actors[0]).SetEngine(nullptr);
  AddShip();
  StepPanel();
  EXPECT_EQ(back_, gfx::Bitmap(800, 600, kBack));
}

TEST_F(PanelTest, OneIconPerLife) {
  AddShip();
  for (int lives : {0, 1, 5}) {
    SCOPED_TRACE(lives);
    engine_.Lives = lives;
    StepPanel();
    for (int i = 0; i < 6; ++i) {
      // Ship cell 0 shrunk to 32 x 32 at (32 i, 0).
      const gfx::Color want = i < lives ? CellColor(testing::kShipCells, 0) : kBack;
      EXPECT_EQ(back_.Pixel(32 * i + 16, 8), want) << i;
      EXPECT_EQ(back_.Pixel(32 * i + 31, 8), want) << i;
    }
  }
}

struct Bars {
  int energy, health;
  gfx::Color energy_color;
  int energy_end;
  gfx::Color health_color;
  int health_end;
};

class PanelBars : public PanelTest, public ::testing::WithParamInterface<Bars> {};

TEST_P(PanelBars, AreFourPixelLinesInTheirColours) {
  const Bars b = GetParam();
  TRocket& ship = AddShip();
  engine_.Lives = 0;  // keep the icons off the bars
  ship.Energy = b.energy;
  ship.Health = b.health;
  StepPanel();

  // The same two lines drawn with the canvas's own pen.
  gfx::Bitmap want(800, 600, kBack);
  gfx::Canvas c(want);
  c.pen.width = 4;
  c.pen.color = b.energy_color;
  c.MoveTo(0, 30);
  c.LineTo(b.energy_end, 30);
  c.pen.color = b.health_color;
  c.MoveTo(0, 36);
  c.LineTo(b.health_end, 36);
  for (int y = 24; y < 42; ++y) {
    for (int x = 0; x < 176; ++x) ASSERT_EQ(back_.Pixel(x, y), want.Pixel(x, y)) << x << "," << y;
  }
  if (b.energy_end > 0) {
    EXPECT_EQ(back_.Pixel(b.energy_end - 1, 29), b.energy_color);
  }
  EXPECT_EQ(back_.Pixel(b.energy_end + 3, 29), kBack);
  EXPECT_EQ(canvas_.pen.width, 4);
  EXPECT_EQ(canvas_.pen.color, b.health_color) << "the pen keeps the last colour";
}

INSTANTIATE_TEST_SUITE_P(
    Table, PanelBars,
    ::testing::Values(Bars{295, 29, gfx::kRed, 47, gfx::kRed, 46},
                      Bars{300, 30, gfx::kYellow, 48, gfx::kLime, 48},
                      Bars{1000, 100, gfx::kYellow, 160, gfx::kLime, 160},
                      Bars{905, 85, gfx::kYellow, 144, gfx::kLime, 136},
                      // An exploding ship: the health line runs off to the left.
                      Bars{0, TRocket::kExploding, gfx::kRed, 0, gfx::kRed, -1243}));

TEST_F(PanelTest, TheBarsLieOverTheLifeIcons) {
  // Five icons fill x 0 ... 159 down to y 31, and the energy bar (4 pixels about y 30) runs
  // over their bottom rows from x 0 to 160: drawn after the icons, the bar shows.
  TRocket& ship = AddShip();
  engine_.Lives = 5;
  ship.Energy = 1000;
  StepPanel();
  for (int x = 0; x < 160; ++x) {
    ASSERT_EQ(back_.Pixel(x, 29), gfx::kYellow) << x;
    ASSERT_EQ(back_.Pixel(x, 30), gfx::kYellow) << x;
    ASSERT_EQ(back_.Pixel(x, 20), CellColor(testing::kShipCells, 0)) << x;
  }
}

struct Centre {
  int screen_width;
  int half_screen;
  int score_left;  // the first of the four score cells
  int label_left;
  int wave_left;
};

class PanelCentre : public PanelTest, public ::testing::WithParamInterface<Centre> {};

TEST_P(PanelCentre, LabelWaveAndScoreFollowTheDisplaysMiddle) {
  const Centre c = GetParam();
  UseScreen(c.screen_width);
  AddShip();
  engine_.Wave = 7;
  Game.Score = 1234;
  StepPanel();
  EXPECT_EQ(static_cast<TSystemPanel&>(engine_.Actors[0]).HalfScreen(), c.half_screen);
  if (c.score_left >= 363) {  // right of the "speed" label
    for (int i = 0; i < 4; ++i) {
      const int left = c.score_left + 16 * i;
      EXPECT_EQ(back_.Pixel(left, 23), Digit(i + 1)) << i;
      EXPECT_EQ(back_.Pixel(left + 15, 23), Digit(i + 1)) << i;
    }
    EXPECT_EQ(back_.Pixel(c.score_left - 1, 23), kBack);
    EXPECT_EQ(back_.Pixel(c.score_left + 64, 23), kBack);
  } else {
    // On a narrow display the score lies under the "speed" label, drawn after it.
    EXPECT_EQ(back_.Pixel(c.score_left, 23), CellColor(testing::kSpeedLabel, 0));
  }
  // "LEVEL#", 76 x 16 stretched to 100 x 20 from y 15.
  EXPECT_EQ(back_.Pixel(c.label_left, 20), CellColor(testing::kLevelLabel, 0));
  EXPECT_EQ(back_.Pixel(c.label_left + 99, 34), CellColor(testing::kLevelLabel, 0));
  EXPECT_EQ(back_.Pixel(c.label_left - 1, 20), kBack);
  EXPECT_EQ(back_.Pixel(c.label_left + 50, 35), kBack);
  // The wave's glyph rows 944 ... 955 land on 16 ... 27 of the cell from y 10.
  EXPECT_EQ(back_.Pixel(c.wave_left, 16), Digit(7));
  EXPECT_EQ(back_.Pixel(c.wave_left + 15, 27), Digit(7));
  EXPECT_EQ(back_.Pixel(c.wave_left + 16, 20), kBack) << "one cell only below wave 10";
}

INSTANTIATE_TEST_SUITE_P(
    Table, PanelCentre,
    ::testing::Values(Centre{640, 320, 288, 370, 475}, Centre{800, 400, 368, 450, 555},
                      Centre{1023, 511, 479, 561, 666}, Centre{1024, 512, 480, 562, 667},
                      // Wider displays keep the 1024 layout.
                      Centre{1025, 512, 480, 562, 667}, Centre{1280, 512, 480, 562, 667},
                      Centre{1920, 512, 480, 562, 667}, Centre{3840, 512, 480, 562, 667}));

TEST_F(PanelTest, WavesFromTenShowTwoDigits) {
  AddShip();
  struct Case {
    int wave, tens, units;
  };
  for (const Case c : {Case{10, 1, 0}, Case{12, 1, 2}, Case{19, 1, 9}}) {
    SCOPED_TRACE(c.wave);
    engine_.Wave = c.wave;
    StepPanel();
    EXPECT_EQ(back_.Pixel(555, 16), Digit(c.tens));
    EXPECT_EQ(back_.Pixel(570, 27), Digit(c.tens));
    EXPECT_EQ(back_.Pixel(571, 16), Digit(c.units));
    EXPECT_EQ(back_.Pixel(586, 27), Digit(c.units));
    EXPECT_EQ(back_.Pixel(587, 20), kBack);
  }
}

TEST_F(PanelTest, ScoreZeroDrawsNoDigits) {
  AddShip();
  Game.Score = 0;
  StepPanel();
  for (int x = 380; x < 420; ++x) EXPECT_EQ(back_.Pixel(x, 23), kBack) << x;
}

TEST_F(PanelTest, SpeedLabelAndGearDigit) {
  AddShip();
  StepPanel();
  EXPECT_EQ(back_.Pixel(180, 10), CellColor(testing::kSpeedLabel, 0));
  EXPECT_EQ(back_.Pixel(362, 34), CellColor(testing::kSpeedLabel, 0));
  EXPECT_EQ(back_.Pixel(363, 20), kBack);
  EXPECT_EQ(back_.Pixel(179, 20), kBack);
  // Gear 1: the glyph squeezed into (335, 15)-(351, 32), inside the label's box.
  EXPECT_EQ(back_.Pixel(343, 22), Digit(1));
  EXPECT_EQ(back_.Pixel(350, 22), Digit(1));
}

TEST_F(PanelTest, OnAVeryWideDisplayEveryPartStaysInsideTheBackBuffer) {
  // The longest score and a two-digit wave on a 3840 display: the score's last cell, the
  // label and the wave's second cell all end inside the 800-pixel back buffer.
  UseScreen(3840);
  AddShip();
  engine_.Wave = 19;
  Game.Score = 987654;
  StepPanel();
  EXPECT_EQ(back_.Pixel(16, 8), CellColor(testing::kShipCells, 0));
  EXPECT_EQ(back_.Pixel(343, 22), Digit(1));
  const int first = 512 - 8 * 6;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back_.Pixel(first + 16 * i + 8, 23), Digit(9 - i)) << i;
  EXPECT_EQ(back_.Pixel(661, 34), CellColor(testing::kLevelLabel, 0));
  EXPECT_EQ(back_.Pixel(667, 16), Digit(1));
  EXPECT_EQ(back_.Pixel(698, 27), Digit(9));
  EXPECT_EQ(back_.Pixel(699, 20), kBack);
}

// Every pixel of the sheet differs from its neighbours, so a cell scaled from the wrong place
// shows.
const gfx::Bitmap& PatternSheet() {
  static const gfx::Bitmap sheet = [] {
    gfx::Bitmap b(384, 1400);
    for (int y = 0; y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) {
        b.SetPixel(x, y, gfx::Rgb(x & 255, y & 255, ((x >> 8) | (y >> 8) << 2) + 7));
      }
    }
    return b;
  }();
  return sheet;
}

TEST_F(PanelTest, CellsShownAtAnotherSizeMatchScalingThemEveryTime) {
  TRocket& ship = AddShip();
  ship.Sheet = &PatternSheet();
  const gfx::Bitmap& sheet = PatternSheet();
  // Steps that scale the cells, draw them from what was kept, and clip them at a narrow back
  // buffer's edge.
  for (const int width : {800, 800, 300, 800}) {
    SCOPED_TRACE(width);
    gfx::Bitmap back(width, 60, kBack);
    gfx::Canvas canvas(back);
    engine_.Actors[0].Step(canvas, engine_.Actors, 0);
    gfx::Bitmap expected(width, 60, kBack);
    gfx::Canvas direct(expected);
    for (int i = 0; i < engine_.Lives; ++i) {
      direct.CopyRect({32 * i, 0, 32 * i + 32, 32}, sheet, {0, 0, 64, 64});
    }
    direct.CopyRect({450, 15, 550, 35}, sheet, {164, 942, 240, 958});
    direct.CopyRect({180, 10, 363, 35}, sheet, {127, 1311, 320, 1341});
    direct.CopyRect({335, 15, 351, 32}, sheet, {16, 942, 32, 961});  // gear 1
    // The icons above the bars, the label, the speed label and its gear glyph.
    const gfx::Rect regions[] = {
        {0, 0, 32 * engine_.Lives, 26}, {450, 15, 550, 35}, {180, 10, 363, 35}};
    for (const gfx::Rect& r : regions) {
      for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < std::min(r.right, width); ++x) {
          ASSERT_EQ(back.Pixel(x, y), expected.Pixel(x, y)) << x << ", " << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vorn::actors
