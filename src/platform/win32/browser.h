#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::win32 {

// Where the browser registered for web pages keeps its command, under HKEY_LOCAL_MACHINE.
inline constexpr char kWebPageCommandKey[] = "Software\\CLASSES\\htmlfile\\shell\\open\\command";
inline constexpr std::size_t kBrowserCommandMax = 512;

// The command line that opens `address` with the registered browser command `registered`:
// from the first "-" on, up to 512 characters of the command are cut away and the address is
// put in their place ("C:\b.exe -nohome" gives "C:\b.exe " and the address); a command
// without "-" is kept as it is, without the address. nullopt when the result would not fit
// the 512-character command buffer.
std::optional<std::string> BrowserCommand(std::string_view registered, std::string_view address);

// Starts the registered browser with `address`, shown in its normal state. When no browser is
// registered, its command is too long, or it cannot be started: the message box
// saver::kBrowserNotFound titled saver::kBrowserNotFoundTitle, owned by `owner`.
void OpenInBrowser(HWND owner, const std::string& address);

}  // namespace vorn::win32
