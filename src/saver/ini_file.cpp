#include "saver/ini_file.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>
#include <utility>

#include "base/ascii.h"

namespace vorn::saver {
namespace {

namespace fs = std::filesystem;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool HasLineBreak(std::string_view s) {
  return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

// What one line of the file is.
struct Line {
  enum Kind { kOther, kSection, kValue } kind = kOther;
  std::string_view name;   // the section's or the value's name, trimmed
  std::string_view value;  // for kValue: everything after "=", trimmed
};

Line Classify(std::string_view text) {
  const std::string_view t = Trim(text);
  if (t.empty() || t.front() == ';' || t.front() == '#') return {};
  if (t.front() == '[') {
    if (t.size() >= 2 && t.back() == ']') {
      return {Line::kSection, Trim(t.substr(1, t.size() - 2)), {}};
    }
    return {};
  }
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  const std::string_view name = Trim(t.substr(0, eq));
  if (name.empty()) return {};
  return {Line::kValue, name, Trim(t.substr(eq + 1))};
}

std::string Unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

std::string ValueLine(std::string_view name, std::string_view value) {
  std::string line(name);
  line += '=';
  const bool quote =
      !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == '"');
  if (quote) line += '"';
  line += value;
  if (quote) line += '"';
  return line;
}

std::string TemporaryName(const fs::path& path) {
  // Unique enough that two writers in the same folder never share a temporary file.
  static std::atomic<std::uint32_t> counter{0};
  std::uint64_t bits =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  try {
    std::random_device device;
    bits ^= (std::uint64_t{device()} << 32) | device();
  } catch (...) {
    // No random device: the clock and the counter still make the name unique here.
  }
  bits += counter.fetch_add(1);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".tmp-%016llx", static_cast<unsigned long long>(bits));
  return path.filename().string() + suffix;
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Carriage returns at a line's end are line-ending noise ("\r\n", or "\r\r\n" from a
    // file converted twice); keeping one would let a rewrite change the value it ends.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    doc.lines_.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return doc;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view name) const {
  bool inside = false;
  for (const std::string& text : lines_) {
    const Line line = Classify(text);
    if (line.kind == Line::kSection) {
      inside = base::AsciiEqualNoCase(line.name, section);
    } else if (inside && line.kind == Line::kValue && base::AsciiEqualNoCase(line.name, name)) {
      return Unquote(line.value);
    }
  }
  return std::nullopt;
}

bool IniDocument::Set(std::string_view section, std::string_view name, std::string_view value) {
  if (HasLineBreak(section) || section.find(']') != std::string_view::npos ||
      Trim(section) != section || HasLineBreak(name) || name.find('=') != std::string_view::npos ||
      Trim(name) != name || name.empty() || name.front() == ';' || name.front() == '#' ||
      name.front() == '[' || HasLineBreak(value)) {
    return false;
  }

  // The first value of that name in a section of that name is the one Get reads: replace it.
  bool inside = false;
  std::optional<std::size_t> first_section;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line line = Classify(lines_[i]);
    if (line.kind == Line::kSection) {
      inside = base::AsciiEqualNoCase(line.name, section);
      if (inside && !first_section) first_section = i;
    } else if (inside && line.kind == Line::kValue && base::AsciiEqualNoCase(line.name, name)) {
      lines_[i] = ValueLine(name, value);
      return true;
    }
  }

  // Failing that, the value joins the first section of that name, after its last non-blank
  // line, so blank lines that separate it from the next section stay where they are.
  if (first_section) {
    std::size_t insert_at = *first_section + 1;
    for (std::size_t i = *first_section + 1; i < lines_.size(); ++i) {
      if (Classify(lines_[i]).kind == Line::kSection) break;
      if (!Trim(lines_[i]).empty()) insert_at = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), ValueLine(name, value));
    return true;
  }

  // A new section at the end, set off by a blank line.
  if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
  lines_.push_back("[" + std::string(section) + "]");
  lines_.push_back(ValueLine(name, value));
  return true;
}

std::string IniDocument::Text() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += '\n';
  }
  return text;
}

std::optional<std::string> ReadIniFileText(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kMaxIniFileBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  // Read at most one byte past the limit, in case the file grew since it was measured.
  char buffer[4096];
  while (in) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxIniFileBytes) return std::nullopt;
  }
  if (in.bad()) return std::nullopt;
  return text;
}

bool WriteFileAtomically(const fs::path& path, std::string_view text) {
  std::error_code ec;
  const fs::path folder = path.parent_path();
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return false;
  }
  const fs::path temporary = folder / TemporaryName(path);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temporary, ec);
      return false;
    }
  }
  // The new file keeps the old one's access rights (a settings file made private stays
  // private), unless the old one was read-only: that file is not ours to keep from writes.
  const fs::file_status old_status = fs::status(path, ec);
  if (!ec && fs::is_regular_file(old_status) &&
      (old_status.permissions() & fs::perms::owner_write) != fs::perms::none) {
    fs::permissions(temporary, old_status.permissions(), ec);
  }
  fs::rename(temporary, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
  }
  return true;
}

std::optional<std::string> IniFileSettings::ReadString(std::string_view section,
                                                       std::string_view name) {
  const std::optional<std::string> text = ReadIniFileText(path_);
  if (!text) return std::nullopt;
  return IniDocument::Parse(*text).Get(section, name);
}

bool IniFileSettings::WriteString(std::string_view section, std::string_view name,
                                  std::string_view text) {
  // A file that cannot be read counts as empty here as it does for reading: the new file
  // then holds only what this write puts in it.
  IniDocument doc = IniDocument::Parse(ReadIniFileText(path_).value_or(std::string()));
  if (!doc.Set(section, name, text)) return false;
  return WriteFileAtomically(path_, doc.Text());
}

IniFileBatch::IniFileBatch(fs::path path)
    : path_(std::move(path)),
      doc_(IniDocument::Parse(ReadIniFileText(path_).value_or(std::string()))) {}

std::optional<std::string> IniFileBatch::ReadString(std::string_view section,
                                                    std::string_view name) {
  return doc_.Get(section, name);
}

bool IniFileBatch::WriteString(std::string_view section, std::string_view name,
                               std::string_view text) {
  return doc_.Set(section, name, text);
}

bool IniFileBatch::Commit() {
  return WriteFileAtomically(path_, doc_.Text());
}

std::optional<fs::path> SettingsFilePath(std::string_view xdg_config_home, std::string_view home) {
  if (!xdg_config_home.empty() && xdg_config_home.front() == '/') {
    return fs::path(std::string(xdg_config_home)) / "vorn" / "settings.ini";
  }
  if (!home.empty()) return fs::path(std::string(home)) / ".config" / "vorn" / "settings.ini";
  return std::nullopt;
}

}  // namespace vorn::saver
