/*
 * Records only whether the output is started, leaving the mixer untouched.
 */
#include "support/null_output.h"

namespace vorn::audio {

bool NullOutput::Start(Mixer&) {
  started_ = true;
  return true;
}

void NullOutput::Stop() {
  started_ = false;
}

}  // namespace vorn::audio
