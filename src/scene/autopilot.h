#pragma once

#include <cstdint>
#include <optional>

namespace vorn::scene {

class TAnimate;

// The direction in which a rock lies as seen from the ship, in whole degrees from 0 to
// 360, counter-clockwise from straight right with straight up at 90. dx and dy are the
// ship's centre minus the rock's centre on the playfield (y grows downward, so a positive
// dy means the rock is above). The angle comes from the arctangent in doubles and is
// rounded to the nearest degree, halves to even; both 0 and 360 occur just above and
// just below straight right.
//
// dx = dy = 0 (the rock's centre on the ship's) has no direction: the result is empty.
std::optional<std::int32_t> Bearing(std::int32_t dx, std::int32_t dy);

// The heading the autopilot steers for at bearing `bearing`: bearing div 10 - 8, plus
// LastFrame (35, not 36) when that is negative. So 0 ... 79 give 27 ... 34, 80 ... 360
// give 0 ... 28, and heading 35 is never a target.
std::int32_t TargetHeading(std::int32_t bearing);

// One frame of the autopilot on `engine`'s ship; nothing when there is none. It picks the
// nearest rock (the squared distance of the rock's top-left corner to the ship's centre,
// the earlier rock winning a tie), turns the ship's Frame one step toward the target
// heading without wrapping, clamps it to 0 ... LastFrame, and when the heading is within
// one of the target writes Controls := {space, up} for a rock more than 100 pixels away,
// {space, down} otherwise. Then the ship's ApplyControls, rock or no rock. It acts on an
// exploding ship too, whose Frame is then its explosion cell.
//
// A rock whose centre is exactly on the ship's gives no bearing: that frame the heading
// and the keys are left alone, and ApplyControls still runs (and finds no keys).
void AutoPilot(TAnimate& engine);

}  // namespace vorn::scene
