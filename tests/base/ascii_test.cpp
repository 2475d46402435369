#include "base/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn::base {
namespace {

TEST(Ascii, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(AsciiLower('A'), 'a');
  EXPECT_EQ(AsciiLower('Z'), 'z');
  EXPECT_EQ(AsciiLower('a'), 'a');
  EXPECT_EQ(AsciiLower('@'), '@');  // just below 'A'
  EXPECT_EQ(AsciiLower('['), '[');  // just above 'Z'
  EXPECT_EQ(AsciiUpper('a'), 'A');
  EXPECT_EQ(AsciiUpper('z'), 'Z');
  EXPECT_EQ(AsciiUpper('`'), '`');  // just below 'a'
  EXPECT_EQ(AsciiUpper('{'), '{');  // just above 'z'
  EXPECT_EQ(AsciiUpper('/'), '/');
  // Bytes of UTF-8 sequences stay as they are: "Ä" is C3 84, "ä" C3 A4.
  EXPECT_EQ(AsciiLowered("\xC3\x84Speed"), "\xC3\x84speed");
  EXPECT_EQ(AsciiUpper(static_cast<char>(0xE4)), static_cast<char>(0xE4));
}

struct SameCase {
  const char* a;
  const char* b;
  bool same;
};

TEST(Ascii, EqualNoCase) {
  const SameCase cases[] = {
      {"Screen Saver", "screen saver", true},
      {"TYPE_SCRREN", "Type_Scrren", true},
      {"", "", true},
      {"Speed", "Speed ", false},
      {"Speed", "Spee", false},
      {"\xC3\x84", "\xC3\xA4", false},  // Ä and ä: not ASCII, not folded
      {"a@", "A`", false},
  };
  for (const SameCase& c : cases) {
    EXPECT_EQ(AsciiEqualNoCase(c.a, c.b), c.same) << '"' << c.a << "\" vs \"" << c.b << '"';
  }
}

}  // namespace
}  // namespace vorn::base
