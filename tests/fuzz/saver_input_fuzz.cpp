// Feeds arbitrary bytes to the saver's readers of outside input: the command line, the
// integer syntax of handles and settings, and the settings file. Beyond "no crash, no
// sanitizer report": a number that reads must print back to the same value, and a settings
// file must keep every value it accepts through a rewrite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "saver/command_line.h"
#include "saver/ini_file.h"
#include "saver/integer_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn::saver;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The whole input as one number.
  if (const auto value = ParseInteger(text)) {
    const auto again = ParseInteger(std::to_string(*value));
    if (!again || *again != *value) std::abort();
  }

  // The input split at NUL bytes as a command line.
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= size && args.size() < 8; ++i) {
    if (i == size || data[i] == 0) {
      args.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  const LaunchValues launch = ParseCommandLine(args, [] { return WindowHandle{42}; });
  const int mode = static_cast<int>(launch.SaverMode);
  if (mode < 1 || mode > 5) std::abort();

  // The input as a settings file: reading, setting a value and reading the text back.
  IniDocument doc = IniDocument::Parse(text);
  const auto before = doc.Get("Screen Saver", "Speed");
  if (doc.Set("Screen Saver", "NameFile_Background", " C:\\pictures\\a b.bmp ")) {
    const IniDocument reread = IniDocument::Parse(doc.Text());
    const auto name = reread.Get("Screen Saver", "NameFile_Background");
    if (!name || *name != " C:\\pictures\\a b.bmp ") std::abort();
    if (reread.Get("Screen Saver", "Speed") != before) std::abort();
  }
  return 0;
}
