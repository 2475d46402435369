/*
 * Opens an address in the browser registered on the machine. The registered command is read from
 * the registry, the address is put into it, and the result is started as a new process. A failure
 * at any of these steps ends in the same message box.
 */
#include "browser.h"

#include <algorithm>
#include <vector>

#include "saver/config_dialog_content.h"

namespace vorn::win32 {

std::optional<std::string> BrowserCommand(std::string_view registered, std::string_view address) {
  std::string command(registered);
  const std::size_t dash = command.find('-');
  if (dash != std::string::npos) {
    // With a 600-character command and the dash at index 20, 512 characters go and the last 68
    // stay, with the address after them.
    command.erase(dash, std::min(kBrowserCommandMax, command.size() - dash));
    command += address;
  }
  if (command.size() > kBrowserCommandMax) return std::nullopt;
  return command;
}

namespace {

// The default value of the web-page command key; nullopt when the key cannot be opened.
std::optional<std::string> RegisteredBrowser() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kWebPageCommandKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::string command;
  DWORD type = 0;
  DWORD size = 0;
  // The first query asks only for the size, which the buffer below needs.
  if (RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
    // Registry strings may be stored without a terminator; the extra zero byte ends the text in
    // that case.
    std::vector<char> data(size + 1, '\0');
    if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) == ERROR_SUCCESS) {
      command = data.data();
    }
  }
  RegCloseKey(key);
  return command;
}

bool StartBrowser(const std::string& command) {
  // CreateProcessA takes a non-const command line, and copy adds no terminator: the zero fill
  // supplies it, even after 512 characters.
  char buffer[kBrowserCommandMax + 1] = {};
  command.copy(buffer, kBrowserCommandMax);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;  // the user is meant to see the page
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, buffer, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                      nullptr, &startup, &process)) {
    return false;
  }
  // Closing the handles does not end the browser; it only gives up our references to it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

void OpenInBrowser(HWND owner, const std::string& address) {
  const std::optional<std::string> registered = RegisteredBrowser();
  std::optional<std::string> command;
  if (registered) command = BrowserCommand(*registered, address);
  if (!command || !StartBrowser(*command)) {
    MessageBoxA(owner, saver::kBrowserNotFound, saver::kBrowserNotFoundTitle, MB_OK);
  }
}

}  // namespace vorn::win32
