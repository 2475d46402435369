#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace vorn::audio {

// A decoded mono sound: signed 16-bit samples at their own rate. 8-bit files are
// expanded to 16 bits (unsigned 128 is silence, each step worth 256).
struct Pcm {
  int sample_rate = 0;
  std::vector<std::int16_t> samples;
};

// The sound read from a WAV file, or a short human-readable reason why there is none.
using WavResult = base::Result<Pcm>;

inline constexpr int kMaxWavSampleRate = 384000;

// Reads a whole RIFF WAVE file held in memory.
//
// Accepted: uncompressed PCM (format tag 1, or WAVE_FORMAT_EXTENSIBLE whose sub-format is
// PCM), one channel, 8-bit unsigned or 16-bit signed little-endian samples, any sample
// rate from 1 to kMaxWavSampleRate. Chunks may come in any order; odd-sized chunks are
// padded to an even length; unknown chunks are skipped; the first "fmt " and the first
// "data" chunk count. The RIFF header's own size field is not trusted: the chunks are
// walked up to the real end of the buffer, and a "data" chunk that claims more bytes
// than remain is cut to what is there (a trailing half sample is dropped).
//
// Everything else (stereo, 24/32-bit, float, ADPCM and other codecs, a truncated header,
// a missing "fmt " or "data" chunk, a zero or absurd rate) gives an error, never a crash.
// Pure function; callable from any thread.
WavResult ReadWav(std::span<const std::uint8_t> file);

}  // namespace vorn::audio
