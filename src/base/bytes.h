#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vorn::base {

// The little-endian numbers at p; the caller has checked that the bytes are there.
inline std::uint16_t LoadLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t LoadLe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

// Little-endian data held in memory (BMP and WAV files), with every access checked against
// its real length by the caller through Has(). A file's own size fields are never trusted for
// bounds. Offsets are 64-bit so that a size near 4 GiB read from a header cannot wrap.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t size() const { return data_.size(); }
  // True when n bytes starting at offset lie inside the data.
  bool Has(std::uint64_t offset, std::uint64_t n) const {
    return offset <= data_.size() && n <= data_.size() - offset;
  }
  // The readers below assume Has(offset, width) holds.
  std::uint8_t U8(std::size_t offset) const { return data_[offset]; }
  std::uint16_t U16(std::size_t offset) const { return LoadLe16(At(offset)); }
  std::uint32_t U32(std::size_t offset) const { return LoadLe32(At(offset)); }
  std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
  // True when the four bytes at offset spell tag (a RIFF chunk name such as "fmt ").
  bool IsTag(std::size_t offset, const char (&tag)[5]) const {
    for (std::size_t i = 0; i < 4; ++i) {
      if (data_[offset + i] != static_cast<std::uint8_t>(tag[i])) return false;
    }
    return true;
  }
  const std::uint8_t* At(std::size_t offset) const { return data_.data() + offset; }

 private:
  std::span<const std::uint8_t> data_;
};

// Appends v in little-endian order: the writing side of the same formats.
inline void PutLe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutLe16(out, static_cast<std::uint16_t>(v));
  PutLe16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace vorn::base
