#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "saver/settings.h"

namespace vorn::web {

// The settings a page address may carry, for this visit only (a web-page screen-saver host
// can then be pointed at one address): speed=0...10, sound=on|off, background=black|
// desktop|picture|default, zoom=as-designed|sharp|fill. Each becomes the text the store
// would hold for it; a value the page cannot use becomes the empty text, which reads as
// the setting's default, as a bad stored value does. Unknown names are ignored, and when a
// name comes twice the last one counts.
std::map<std::string, std::string> ReadAddressSettings(std::string_view query);

// The user's store with the address's values laid over it: a value the address gives
// answers the reads of its name in "Screen Saver"; everything else, and every write, goes
// to the store below. Main thread.
class AddressOverlay final : public saver::SettingsBackend {
 public:
  AddressOverlay(saver::SettingsBackend& base, std::map<std::string, std::string> values)
      : base_(&base), values_(std::move(values)) {}

  std::optional<std::string> ReadString(std::string_view section, std::string_view name) override;
  bool WriteString(std::string_view section, std::string_view name,
                   std::string_view text) override {
    return base_->WriteString(section, name, text);
  }

 private:
  saver::SettingsBackend* base_;
  std::map<std::string, std::string> values_;  // by stored value name
};

}  // namespace vorn::web
