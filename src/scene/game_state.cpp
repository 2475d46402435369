#include "scene/game_state.h"

namespace vorn::scene {

GameState Game;

}  // namespace vorn::scene
