/*
 * Spreads incoming pixels over four running hashes, then folds these into sixteen hex digits,
 * leaving the lanes unchanged.
 */
#include "platform/web/frame_digest.h"

#include <cstdio>

namespace vorn::web {

void FrameDigest::Add(std::span<const std::uint32_t> pixels) {
  for (const std::uint32_t p : pixels) {
    // The count runs on between calls: after a six-pixel frame, the next pixel goes to lane 2.
    std::uint64_t& lane = lanes_[count_++ % 4];
    lane = (lane ^ p) * kPrime;
  }
}

std::string FrameDigest::Hex() const {
  std::uint64_t hash = kOffset;
  for (const std::uint64_t lane : lanes_) {
    for (int k = 0; k < 8; ++k) hash = (hash ^ ((lane >> (8 * k)) & 0xFFu)) * kPrime;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace vorn::web
