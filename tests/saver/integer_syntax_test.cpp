/*
 * Pins down which texts ParseInteger reads as a 32-bit integer and which it refuses. Both tests
 * walk a table and compare the returned optional, so a refusal is std::nullopt and cannot be
 * confused with a parsed 0. Decimal text must fit the signed range, while hex text may use all 32
 * bits.
 */
#include "saver/integer_syntax.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::saver {
namespace {

struct Case {
  std::string_view text;
  std::optional<std::int32_t> value;
};

TEST(IntegerSyntaxTest, AcceptsDecimalAndBothHexPrefixesWithOptionalSign) {
  // The sign applies after the hex digits have become a signed value: $FFFFFFFF is -1, so
  // -$FFFFFFFF is 1.
  const Case cases[] = {
      {"0", 0},
      {"7", 7},
      {"007", 7},
      {"+5", 5},
      {"-1", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$A", 10},
      {"$a", 10},
      {"0x4D2", 1234},
      {"0X4d2", 1234},
      {"$4D2", 1234},
      {"-$A", -10},
      {"+$A", 10},
      {"-0x4D2", -1234},
      {"$0000000000FF", 255},  // leading zeros never overflow
      {"$7FFFFFFF", 2147483647},
      {"$80000000", INT32_MIN},  // hex spells the 32-bit pattern
      {"$FFFFFFFF", -1},
      {"-$80000000", INT32_MIN},  // negation wraps like the 32-bit value it is
      {"-$FFFFFFFF", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(IntegerSyntaxTest, RefusesAnythingThatIsNotANumberInItsEntirety) {
  // 2147483648 is refused although $80000000, the same magnitude in hex, is accepted. The last
  // entry gives its length so that the NUL stays in the view; without it the text would be a valid
  // "7".
  const std::string_view cases[] = {
      "",
      "-",
      "+",
      "$",
      "0x",
      "-$",
      "12ab",
      "fast",
      "abc",
      "yes",
      " 7",
      "7 ",
      "\t7",
      "7\n",
      "1 2",
      "--1",
      "+-1",
      "$-A",
      "$+A",
      "0x-1",
      "x1A",
      "$G",
      "0xG",
      "1.5",
      "1e3",
      "2147483648",
      "-2147483649",
      "99999999999999999999999",
      "$100000000",
      "0x1FFFFFFFF",
      "$ A",
      "0 x1",
      std::string_view("7\0", 2),
  };
  for (std::string_view text : cases) {
    EXPECT_EQ(ParseInteger(text), std::nullopt) << '"' << std::string(text) << '"';
  }
}

}  // namespace
}  // namespace vorn::saver
