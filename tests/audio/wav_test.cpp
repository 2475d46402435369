/*
 * Builds small WAV files in memory and compares what ReadWav makes of them with an expected rate
 * and samples, or with an expected error text. Put16, Put32 and PutTag append raw fields. Fmt and
 * FmtExtensible use them to make the body of a format chunk, Chunk sets a header before a body,
 * and Riff joins finished chunks under the file header. Chunk and Riff both let a case override
 * the size field, so a file can claim more or less than it holds. The two tables at the end of
 * each half feed WavGood and WavBad.
 */
#include "audio/wav.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::audio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as RIFF stores numbers: 11025 (0x2B11) becomes 11 2B. Bits above the lower 16
// are dropped.
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}

void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Reads exactly four characters, so a shorter tag must be filled up with spaces, as "fmt " is.
void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A chunk with its header; `declared` overrides the size field (for lying sizes).
Bytes Chunk(const char* tag, const Bytes& body, long long declared = -1, bool pad = true) {
  Bytes b;
  PutTag(b, tag);
  // The size counts the body without its pad byte: kData8 gives 5, though 6 bytes follow.
  // `declared` is a long long so that 0xFFFFFFFF stays distinct from -1, which asks for the real
  // size.
  Put32(b, declared < 0 ? static_cast<std::uint32_t>(body.size())
                        : static_cast<std::uint32_t>(declared));
  b.insert(b.end(), body.begin(), body.end());
  // RIFF chunks start at even offsets, so an odd body is followed by one zero byte. With `pad`
  // false the file can end right after the body.
  if (pad && body.size() % 2 == 1) b.push_back(0);
  return b;
}

// The 16-byte body of a plain format chunk. Block align follows from the other fields, 1 * 16 / 8
// = 2 for mono 16-bit, unless a case passes its own; the byte rate is computed from whichever is
// used.
Bytes Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
          int block_align = -1) {
  Bytes b;
  Put16(b, tag);
  Put16(b, channels);
  Put32(b, rate);
  const std::uint16_t align =
      block_align < 0 ? static_cast<std::uint16_t>(channels * bits / 8) : block_align;
  Put32(b, rate * align);
  Put16(b, align);
  Put16(b, bits);
  return b;
}

// WAVEFORMATEXTENSIBLE with the given sub-format tag in the standard GUID.
Bytes FmtExtensible(std::uint16_t subformat, std::uint16_t bits, std::uint16_t valid_bits) {
  Bytes b = Fmt(0xFFFE, 1, 22050, bits);
  // The extension is 22 bytes long: 2 for the valid bits, 4 for the channel mask and 16 for the
  // GUID, whose first four bytes carry the sub-format.
  Put16(b, 22);  // cbSize
  Put16(b, valid_bits);
  Put32(b, 4);  // channel mask: front centre
  Put32(b, subformat);
  const std::uint8_t tail[] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                               0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  b.insert(b.end(), std::begin(tail), std::end(tail));
  return b;
}

// The default size counts "WAVE" and the chunks, but not the 8 bytes of tag and size in front of
// them.
Bytes Riff(const std::vector<Bytes>& chunks, long long declared = -1) {
  Bytes body;
  PutTag(body, "WAVE");
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes b;
  PutTag(b, "RIFF");
  Put32(b, declared < 0 ? static_cast<std::uint32_t>(body.size())
                        : static_cast<std::uint32_t>(declared));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

const Bytes kData16 = {0x00, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0xFE, 0xFF};  // 0, max, min, -2
const std::vector<std::int16_t> kSamples16 = {0, 32767, -32768, -2};
// 8-bit samples are unsigned around 128 and decode to (byte - 128) * 256: 255 gives 32512, 0 gives
// -32768. Five of them make the chunk length odd.
const Bytes kData8 = {128, 255, 0, 129, 127};
const std::vector<std::int16_t> kSamples8 = {0, 127 * 256, -128 * 256, 256, -256};

struct GoodCase {
  // Becomes part of the test's name, so it must be unique in its table and hold only letters,
  // digits and underscores.
  std::string name;
  Bytes file;
  int rate;
  std::vector<std::int16_t> samples;
};

class WavGood : public testing::TestWithParam<GoodCase> {};

TEST_P(WavGood, Decodes) {
  const GoodCase& c = GetParam();
  const WavResult r = ReadWav(c.file);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().sample_rate, c.rate);
  EXPECT_EQ(r.value().samples, c.samples);
}

// The rates 1 and 384000 are the outermost accepted ones; WavBad holds their neighbours 0 and
// 384001. Cases with a wrong size field still expect every sample, since the reader has to go by
// the bytes present.
INSTANTIATE_TEST_SUITE_P(
    Table, WavGood,
    testing::Values(
        GoodCase{"pcm16", Riff({Chunk("fmt ", Fmt(1, 1, 11025, 16)), Chunk("data", kData16)}),
                 11025, kSamples16},
        GoodCase{"pcm8_unsigned_odd_data_padded",
                 Riff({Chunk("fmt ", Fmt(1, 1, 22050, 8)), Chunk("data", kData8)}), 22050,
                 kSamples8},
        GoodCase{"data_before_fmt",
                 Riff({Chunk("data", kData16), Chunk("fmt ", Fmt(1, 1, 8000, 16))}), 8000,
                 kSamples16},
        GoodCase{"unknown_odd_chunks_skipped",
                 Riff({Chunk("LIST", {1, 2, 3}), Chunk("fmt ", Fmt(1, 1, 44100, 16)),
                       Chunk("fact", {9}), Chunk("data", kData16)}),
                 44100, kSamples16},
        GoodCase{"fmt_with_extra_bytes",
                 Riff({Chunk("fmt ", [] {
                         // The extra field makes the body 18 bytes long, so the reader may not
                         // insist on exactly 16.
                         Bytes f = Fmt(1, 1, 11025, 16);
                         Put16(f, 0);  // cbSize of a WAVEFORMATEX
                         return f;
                       }()),
                       Chunk("data", kData16)}),
                 11025, kSamples16},
        GoodCase{"data_size_lies_beyond_end",
                 Riff({Chunk("fmt ", Fmt(1, 1, 11025, 16)), Chunk("data", kData16, 100000)}),
                 11025, kSamples16},
        GoodCase{"data_size_huge_drops_half_sample",
                 [] {
                   // The data size reaches far past the end, so the data runs to the end of the
                   // file: 9 bytes with the lone one, which make four samples and a remainder to
                   // drop.
                   Bytes f = Riff({Chunk("fmt ", Fmt(1, 1, 11025, 16)),
                                   Chunk("data", kData16, 0xFFFFFFFF)});
                   f.push_back(0x12);  // a lone byte after the last whole sample
                   return f;
                 }(),
                 11025, kSamples16},
        GoodCase{"riff_size_ignored",
                 Riff({Chunk("fmt ", Fmt(1, 1, 11025, 16)), Chunk("data", kData16)}, 4), 11025,
                 kSamples16},
        GoodCase{"empty_data",
                 Riff({Chunk("fmt ", Fmt(1, 1, 11025, 8)), Chunk("data", {})}), 11025, {}},
        GoodCase{"rate_limits_1",
                 Riff({Chunk("fmt ", Fmt(1, 1, 1, 8)), Chunk("data", kData8)}), 1, kSamples8},
        GoodCase{"rate_limits_384000",
                 Riff({Chunk("fmt ", Fmt(1, 1, 384000, 8)), Chunk("data", kData8)}), 384000,
                 kSamples8},
        GoodCase{"extensible_pcm",
                 Riff({Chunk("fmt ", FmtExtensible(1, 16, 16)), Chunk("data", kData16)}), 22050,
                 kSamples16},
        GoodCase{"second_data_chunk_ignored",
                 Riff({Chunk("fmt ", Fmt(1, 1, 11025, 8)), Chunk("data", kData8),
                       Chunk("data", {1, 2, 3, 4})}),
                 11025, kSamples8}),
    [](const testing::TestParamInfo<GoodCase>& info) { return info.param.name; });

struct BadCase {
  std::string name;
  Bytes file;
  // Compared as a whole, so rewording a message in the reader means changing it here too.
  std::string error;
};

class WavBad : public testing::TestWithParam<BadCase> {};

TEST_P(WavBad, GivesError) {
  const BadCase& c = GetParam();
  const WavResult r = ReadWav(c.file);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error(), c.error);
  // A failed result still has a readable value, and it must hold no samples from a partial decode.
  EXPECT_TRUE(r.value().samples.empty());
}

// 52 bytes: 12 of RIFF header, 8 + 16 of format chunk, 8 + 8 of data chunk. It must stay below
// kData16, because objects in one file are initialised from top to bottom.
const Bytes kGood = Riff({Chunk("fmt ", Fmt(1, 1, 11025, 16)), Chunk("data", kData16)});

// The cuts of kGood end at 11 (header one byte short), 12 (no chunk), 18 (inside the first chunk
// header) and 30 (10 of 16 format bytes). The last reports the missing data chunk; a cut format
// chunk is named only when the data came first. In the final case the size 0xFFFFFFF0 swallows the
// data chunk behind it.
INSTANTIATE_TEST_SUITE_P(
    Table, WavBad,
    testing::Values(
        BadCase{"empty", {}, "too short for a RIFF header"},
        BadCase{"header_cut", Bytes(kGood.begin(), kGood.begin() + 11),
                "too short for a RIFF header"},
        BadCase{"not_riff",
                [] {
                  Bytes f = kGood;
                  f[0] = 'X';
                  return f;
                }(),
                "not a RIFF file"},
        BadCase{"not_wave",
                [] {
                  Bytes f = kGood;
                  // Offset 8 follows the 4-byte tag and 4-byte size, so this spoils the first
                  // letter of "WAVE" and leaves "RIFF" intact.
                  f[8] = 'A';
                  return f;
                }(),
                "RIFF file is not WAVE"},
        BadCase{"only_header", Bytes(kGood.begin(), kGood.begin() + 12), "no \"fmt \" chunk"},
        BadCase{"chunk_header_cut", Bytes(kGood.begin(), kGood.begin() + 18), "no \"fmt \" chunk"},
        BadCase{"fmt_body_cut", Bytes(kGood.begin(), kGood.begin() + 30), "no \"data\" chunk"},
        BadCase{"fmt_cut_before_data",
                Riff({Chunk("data", kData16), Chunk("fmt ", Bytes(10, 0), 16, false)}),
                "\"fmt \" chunk truncated"},
        BadCase{"no_data", Riff({Chunk("fmt ", Fmt(1, 1, 11025, 16))}), "no \"data\" chunk"},
        BadCase{"no_fmt", Riff({Chunk("data", kData16)}), "no \"fmt \" chunk"},
        BadCase{"fmt_too_small", Riff({Chunk("fmt ", Bytes(14, 1)), Chunk("data", kData16)}),
                "\"fmt \" chunk too small"},
        BadCase{"stereo", Riff({Chunk("fmt ", Fmt(1, 2, 11025, 16)), Chunk("data", kData16)}),
                "not mono"},
        BadCase{"no_channels",
                Riff({Chunk("fmt ", Fmt(1, 0, 11025, 16, 2)), Chunk("data", kData16)}), "not mono"},
        BadCase{"bits24", Riff({Chunk("fmt ", Fmt(1, 1, 11025, 24)), Chunk("data", kData16)}),
                "sample size is neither 8 nor 16 bits"},
        BadCase{"float", Riff({Chunk("fmt ", Fmt(3, 1, 11025, 32)), Chunk("data", kData16)}),
                "compressed or non-PCM format"},
        BadCase{"adpcm", Riff({Chunk("fmt ", Fmt(2, 1, 11025, 4)), Chunk("data", kData16)}),
                "compressed or non-PCM format"},
        BadCase{"zero_rate", Riff({Chunk("fmt ", Fmt(1, 1, 0, 16)), Chunk("data", kData16)}),
                "sample rate out of range"},
        BadCase{"rate_too_high",
                Riff({Chunk("fmt ", Fmt(1, 1, 384001, 16)), Chunk("data", kData16)}),
                "sample rate out of range"},
        BadCase{"block_align_wrong",
                Riff({Chunk("fmt ", Fmt(1, 1, 11025, 16, 4)), Chunk("data", kData16)}),
                "block align does not match the sample size"},
        BadCase{"extensible_float",
                Riff({Chunk("fmt ", FmtExtensible(3, 16, 16)), Chunk("data", kData16)}),
                "extensible format is not PCM"},
        BadCase{"extensible_valid_bits_too_many",
                Riff({Chunk("fmt ", FmtExtensible(1, 16, 24)), Chunk("data", kData16)}),
                "extensible format has more valid bits than sample bits"},
        BadCase{"extensible_cut",
                Riff({Chunk("fmt ", Fmt(0xFFFE, 1, 11025, 16)), Chunk("data", kData16)}),
                "extensible format header truncated"},
        BadCase{"huge_unknown_chunk_hides_rest",
                Riff({Chunk("fmt ", Fmt(1, 1, 11025, 16)), Chunk("junk", {1, 2}, 0xFFFFFFF0),
                      Chunk("data", kData16)}),
                "no \"data\" chunk"}),
    [](const testing::TestParamInfo<BadCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vorn::audio
