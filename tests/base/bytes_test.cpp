/*
 * Checks that ByteReader takes little-endian numbers and tags from any offset of a byte buffer,
 * that its range check holds for extreme values, and that PutLe16 and PutLe32 write what it reads.
 */
#include "base/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace vorn::base {
namespace {

TEST(ByteReader, ReadsLittleEndianNumbers) {
  const std::vector<std::uint8_t> data = {0x34, 0x12, 0x78, 0x56, 0x34,
                                          0x12, 0xFE, 0xFF, 0xFF, 0xFF};
  const ByteReader bytes(data);
  EXPECT_EQ(bytes.size(), data.size());
  EXPECT_EQ(bytes.U8(1), 0x12);
  EXPECT_EQ(bytes.U16(0), 0x1234);
  EXPECT_EQ(bytes.U32(2), 0x12345678u);
  // FE FF FF FF is 0xFFFFFFFE, which is -2 as a signed 32-bit number.
  EXPECT_EQ(bytes.I32(6), -2);
  EXPECT_EQ(bytes.U16(7), 0xFFFF);  // no sign spreads into the upper bits
}

struct HasCase {
  std::uint64_t offset;
  std::uint64_t n;
  bool has;
};

TEST(ByteReader, HasChecksAgainstTheRealLengthWithoutWrapping) {
  const std::vector<std::uint8_t> data(10);
  const ByteReader bytes(data);
  constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max();
  // A check written as offset + n <= size would accept {2, kHuge}, because the sum wraps round to
  // 1. Zero bytes may be asked for at offset 10, the very end, but not at 11.
  const HasCase cases[] = {
      {0, 10, true},     {0, 11, false},    {9, 1, true},
      {9, 2, false},     {10, 0, true},     {11, 0, false},
      {2, kHuge, false}, {kHuge, 2, false}, {0xFFFFFFFF, 0xFFFFFFFF, false},
      {6, 4, true},
  };
  for (const HasCase& c : cases) {
    EXPECT_EQ(bytes.Has(c.offset, c.n), c.has) << c.offset << " + " << c.n;
  }
  const ByteReader empty({});
  EXPECT_TRUE(empty.Has(0, 0));
  EXPECT_FALSE(empty.Has(0, 1));
}

TEST(ByteReader, IsTagComparesFourBytes) {
  const std::vector<std::uint8_t> data = {'R', 'I', 'F', 'F', 'f', 'm', 't', ' '};
  const ByteReader bytes(data);
  EXPECT_TRUE(bytes.IsTag(0, "RIFF"));
  EXPECT_TRUE(bytes.IsTag(4, "fmt "));
  EXPECT_FALSE(bytes.IsTag(4, "fmt_"));
  EXPECT_FALSE(bytes.IsTag(0, "riff"));
}

TEST(PutLe, WritesWhatTheReaderReadsBack) {
  std::vector<std::uint8_t> out;
  PutLe16(out, 0xBEEF);
  PutLe32(out, 0xDEADBEEF);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0xEF, 0xBE, 0xEF, 0xBE, 0xAD, 0xDE}));
  const ByteReader bytes(out);
  // The 32-bit value starts at offset 2, so reading it must not depend on four-byte alignment.
  EXPECT_EQ(bytes.U16(0), 0xBEEF);
  EXPECT_EQ(bytes.U32(2), 0xDEADBEEFu);
  EXPECT_EQ(LoadLe32(out.data() + 2), 0xDEADBEEFu);
}

}  // namespace
}  // namespace vorn::base
