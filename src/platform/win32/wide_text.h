#pragma once

#include <string>
#include <string_view>

namespace vorn::win32 {

// Our texts are UTF-8 everywhere outside this folder; the system's wide (W) functions take
// UTF-16. These two convert at that edge, so a name like "C:\写真\星.bmp" survives the trip
// whatever the system's single-byte code page is.
//
// Bytes that are not UTF-8 become U+FFFD, and so do lone surrogates on the way back: such a
// name then simply names no file.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace vorn::win32
