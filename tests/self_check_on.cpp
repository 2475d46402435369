// Linked into every unit test: each frame restorer made in a test checks every frame it
// spares (scene/frame_restorer.h), so any test that draws frames of the scene is a check of
// the restorer's rules as well.
#include "scene/frame_restorer.h"

namespace {

const bool self_check_on = [] {
  vorn::scene::FrameRestorer::SetSelfCheckByDefault(true);
  return true;
}();

}  // namespace
