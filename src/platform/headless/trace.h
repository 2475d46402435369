#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::scene {
class TDlg_Vorn;
}

namespace vorn::render {

// One line of the trace (docs/trace-format.md), without its newline: the game state, the
// engine, the sounds played during the frame and every actor in list order, as they are
// after DrawFrame `frame` (1 for the first) of `form` has returned. Keys always come in
// the same order and numbers in the shortest form that reads back exactly, so equal runs
// give equal bytes.
std::string TraceLine(std::int64_t frame, const scene::TDlg_Vorn& form,
                      const std::vector<int>& sounds);

// FNV-1a, 64 bits, over bytes.
class Fnv1a64 {
 public:
  void Bytes(std::string_view bytes) {
    for (const char c : bytes) Mix(static_cast<std::uint8_t>(c));
  }
  std::uint64_t value() const { return hash_; }
  std::string Hex() const;

 private:
  void Mix(std::uint64_t unit) {
    hash_ ^= unit;
    hash_ *= 0x100000001b3ull;
  }
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The digest of the frames' pixels: four FNV-1a 64 lanes, each fed whole 32-bit pixels
// (0x00RRGGBB), pixel n of the whole run going to lane n mod 4; Hex() hashes the four lane
// values (little-endian bytes, lane 0 first) with FNV-1a 64. The lanes let the
// multiplications overlap: a run hashes half a billion pixels.
class PixelHash {
 public:
  void Add(std::span<const std::uint32_t> pixels);
  std::string Hex() const;

 private:
  std::uint64_t lanes_[4] = {0xcbf29ce484222325ull, 0xcbf29ce484222325ull, 0xcbf29ce484222325ull,
                             0xcbf29ce484222325ull};
  std::uint64_t count_ = 0;
};

}  // namespace vorn::render
