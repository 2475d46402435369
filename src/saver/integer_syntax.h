#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn::saver {

// Reads text as a signed 32-bit integer in the syntax the saver has always accepted for
// window handles on its command line and for numbers in its settings:
//
//   [sign] digits          decimal, e.g. "7", "-1", "+5", "007"
//   [sign] "$" hexdigits   hexadecimal, e.g. "$A", "-$A"
//   [sign] "0x" hexdigits  hexadecimal, "0X" too; hex digits in either case, e.g. "0X4d2"
//
// The whole text must be the number: nothing before or after it, no blanks anywhere.
// Anything else gives nullopt: the empty text, a sign or prefix with no digits ("-", "$",
// "0x"), "12ab", " 7", "7 ", "$-A".
//
// Ranges: a decimal number must fit the signed 32-bit range (-2147483648 ... 2147483647).
// Hexadecimal digits spell the 32-bit pattern, the way handles are printed, so "$FFFFFFFF"
// is -1 and "$80000000" is -2147483648; any number of leading zeros is fine, but a value
// that needs more than 32 bits is refused. A sign before a hexadecimal number negates that
// 32-bit value with wrap-around ("-$A" is -10, "-$80000000" is -2147483648).
std::optional<std::int32_t> ParseInteger(std::string_view text);

}  // namespace vorn::saver
