#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vorn::web {

// The pixel digest of a run of frames, in the recorder's format (docs/trace-format.md,
// "pixels fnv1a64"): four FNV-1a 64 lanes, pixel n of the whole run (0x00RRGGBB) going to
// lane n mod 4, the four lanes' little-endian bytes then hashed with FNV-1a 64. A page that
// plays with the recorder's seed must give the recorder's digest for the same frames.
class FrameDigest {
 public:
  void Add(std::span<const std::uint32_t> pixels);
  std::string Hex() const;
  std::int64_t frames() const { return frames_; }
  void CountFrame() { ++frames_; }

 private:
  static constexpr std::uint64_t kOffset = 0xcbf29ce484222325ull;
  static constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::uint64_t lanes_[4] = {kOffset, kOffset, kOffset, kOffset};
  std::uint64_t count_ = 0;
  std::int64_t frames_ = 0;
};

}  // namespace vorn::web
