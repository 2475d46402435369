/*
 * Turns a page address's query into setting texts and lets them answer reads ahead of the stored
 * settings. Each name=value pair is split, unescaped and passed to the converter for its name,
 * which yields either the stored form or the empty text. The resulting map is keyed by stored
 * value name, and the overlay searches it before asking the store below.
 */
#include "platform/web/page_settings.h"

#include <cstdint>

#include "base/ascii.h"
#include "saver/integer_syntax.h"
#include "saver/zoom.h"

namespace vorn::web {
namespace {

// %XX and '+' of a query value undone; a broken escape stays as it is.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size()) {
      auto hex = [](char h) -> int {
        if (h >= '0' && h <= '9') return h - '0';
        if (h >= 'a' && h <= 'f') return h - 'a' + 10;
        if (h >= 'A' && h <= 'F') return h - 'A' + 10;
        return -1;
      };
      const int hi = hex(text[i + 1]);
      const int lo = hex(text[i + 2]);
      if (hi < 0 || lo < 0) {
        // Only the '%' is used up, so the next two characters are read afresh: "%%41" gives "%A".
        out += c;
        continue;
      }
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Lower(std::string_view text) {
  return base::AsciiLowered(text);
}

std::string SpeedText(const std::string& value) {
  const std::optional<std::int32_t> speed = saver::ParseInteger(value);
  if (speed && *speed >= 0 && *speed <= 10) return std::to_string(*speed);
  return "";
}

std::string SoundText(const std::string& value) {
  const std::string v = Lower(value);
  if (v == "on" || v == "1" || v == "true" || v == "yes") return "1";
  if (v == "off" || v == "0" || v == "false" || v == "no") return "0";
  return "";
}

std::string BackgroundText(const std::string& value) {
  const std::string v = Lower(value);
  if (v == "black" || v == "0") return "0";
  if (v == "desktop" || v == "1") return "1";
  if (v == "picture" || v == "2") return "2";
  if (v == "default" || v == "3") return "3";
  return "";
}

std::string ZoomText(const std::string& value) {
  const std::string v = Lower(value);
  // The mode's number is the stored form, which the digits accepted below already have.
  if (const std::optional<saver::ZoomMode> mode = saver::ParseZoomName(v)) {
    return std::to_string(static_cast<std::int32_t>(*mode));
  }
  if (v == "0" || v == "1" || v == "2") return v;
  return "";
}

}  // namespace

std::map<std::string, std::string> ReadAddressSettings(std::string_view query) {
  std::map<std::string, std::string> values;
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // Without another '&' the rest becomes empty, which ends the loop.
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    // Splitting comes before unescaping, so an escaped '&' or '=' (%26, %3D) stays inside its name
    // or value.
    const std::string name = Lower(Unescape(pair.substr(0, eq)));
    const std::string value = eq == std::string_view::npos ? "" : Unescape(pair.substr(eq + 1));
    if (name == "speed") {
      values[saver::kSpeedName] = SpeedText(value);
    } else if (name == "sound") {
      values[saver::kSoundName] = SoundText(value);
    } else if (name == "background") {
      values[saver::kBackgroundKindName] = BackgroundText(value);
    } else if (name == "zoom") {
      values[saver::kZoomName] = ZoomText(value);
    }
  }
  return values;
}

std::optional<std::string> AddressOverlay::ReadString(std::string_view section,
                                                      std::string_view name) {
  if (base::AsciiEqualNoCase(section, saver::kSettingsSection)) {
    for (const auto& [stored, text] : values_) {
      // An empty text is an answer too: a bad address value gives the setting's default, not the
      // user's stored choice.
      if (base::AsciiEqualNoCase(stored, name)) return text;
    }
  }
  return base_->ReadString(section, name);
}

}  // namespace vorn::web
