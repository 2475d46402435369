/*
 * Turns the bytes of a WAV file into mono 16-bit samples, or into the reason for refusing them.
 * ReadWav first walks the chunks to find the format and the data, then checks the format fields in
 * turn, and only then converts the samples. Chunk carries body offsets and sizes from the walk to
 * the later steps, where each size check has to come before the field reads it covers.
 */
#include "audio/wav.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "base/bytes.h"

namespace vorn::audio {
namespace {

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// The tail shared by every KSDATAFORMAT_SUBTYPE_* GUID; the first four bytes hold the
// classic format tag (1 for PCM).
constexpr std::array<std::uint8_t, 12> kSubtypeTail = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                       0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

using base::Fail;

struct Chunk {
  std::size_t offset;  // of the body
  std::size_t size;    // body bytes actually present in the buffer
  std::uint32_t declared_size;
};

}  // namespace

WavResult ReadWav(std::span<const std::uint8_t> file) {
  const base::ByteReader bytes(file);
  const std::size_t length = bytes.size();
  if (length < 12) return Fail("too short for a RIFF header");
  if (!bytes.IsTag(0, "RIFF")) return Fail("not a RIFF file");
  if (!bytes.IsTag(8, "WAVE")) return Fail("RIFF file is not WAVE");

  std::optional<Chunk> fmt;
  std::optional<Chunk> data;
  // 64-bit offsets: a declared size near 4 GiB must not wrap around on 32-bit size_t.
  std::uint64_t pos = 12;
  // Room for a full 8-byte chunk header also keeps length - body below from wrapping under zero.
  while (pos + 8 <= length && !(fmt && data)) {
    const std::size_t header = static_cast<std::size_t>(pos);
    const std::uint32_t declared = bytes.U32(header + 4);
    const std::uint64_t body = pos + 8;
    const std::uint64_t present = std::min<std::uint64_t>(declared, length - body);
    const Chunk chunk{static_cast<std::size_t>(body), static_cast<std::size_t>(present), declared};
    if (bytes.IsTag(header, "fmt ") && !fmt) fmt = chunk;
    if (bytes.IsTag(header, "data") && !data) data = chunk;
    // Steps by the declared size, not the clipped one, plus a pad byte after an odd body: a chunk
    // at 12 declaring 5 bytes has its body at 20 and its successor at 26.
    pos = body + declared + (declared & 1u);
  }
  if (!fmt) return Fail("no \"fmt \" chunk");
  if (!data) return Fail("no \"data\" chunk");

  if (fmt->declared_size < 16) return Fail("\"fmt \" chunk too small");
  // The declared size was large enough, so here the buffer itself ended inside the chunk.
  if (fmt->size < 16) return Fail("\"fmt \" chunk truncated");
  const std::size_t f = fmt->offset;
  const std::uint16_t tag = bytes.U16(f);
  const std::uint16_t channels = bytes.U16(f + 2);
  const std::uint32_t rate = bytes.U32(f + 4);
  const std::uint16_t block_align = bytes.U16(f + 12);
  const std::uint16_t bits = bytes.U16(f + 14);

  if (tag == kFormatExtensible) {
    // WAVEFORMATEXTENSIBLE: cbSize (22), valid bits, channel mask, sub-format GUID.
    if (fmt->size < 40 || bytes.U16(f + 16) < 22) {
      return Fail("extensible format header truncated");
    }
    const std::size_t guid = f + 24;
    const bool pcm_guid = bytes.U32(guid) == kFormatPcm &&
                          std::equal(kSubtypeTail.begin(), kSubtypeTail.end(), bytes.At(guid + 4));
    if (!pcm_guid) return Fail("extensible format is not PCM");
    const std::uint16_t valid_bits = bytes.U16(f + 18);
    if (valid_bits > bits) return Fail("extensible format has more valid bits than sample bits");
  } else if (tag != kFormatPcm) {
    return Fail("compressed or non-PCM format");
  }
  if (channels != 1) return Fail("not mono");
  if (bits != 8 && bits != 16) return Fail("sample size is neither 8 nor 16 bits");
  if (rate == 0 || rate > static_cast<std::uint32_t>(kMaxWavSampleRate)) {
    return Fail("sample rate out of range");
  }
  const std::size_t sample_bytes = bits / 8;
  if (block_align != sample_bytes) return Fail("block align does not match the sample size");

  Pcm pcm;
  pcm.sample_rate = static_cast<int>(rate);
  // A data chunk with no bytes still succeeds, giving a Pcm without samples, which Mixer::Play
  // skips.
  const std::size_t count = data->size / sample_bytes;
  pcm.samples.resize(count);
  const std::size_t d = data->offset;
  if (bits == 8) {
    for (std::size_t i = 0; i < count; ++i) {
      // Moves the unsigned midpoint to zero, then scales: 0 becomes -32768, 128 becomes 0 and 255
      // becomes 32512.
      pcm.samples[i] = static_cast<std::int16_t>((bytes.U8(d + i) - 128) * 256);
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      // The cast keeps the bit pattern and reads it as signed, so 0xFFFF becomes -1.
      pcm.samples[i] = static_cast<std::int16_t>(bytes.U16(d + 2 * i));
    }
  }
  return pcm;
}

}  // namespace vorn::audio
