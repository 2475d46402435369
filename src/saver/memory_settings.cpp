/*
 * Keeps settings in a map whose keys are lowercased, so lookups ignore ASCII case. ReadString and
 * WriteString wrap Get and Set, adding the log and the write limit that direct calls to Get and
 * Set bypass.
 */
#include "saver/memory_settings.h"

#include "base/ascii.h"

namespace vorn::saver {

std::string MemorySettings::KeyOf(std::string_view section, std::string_view name) {
  // A NUL cannot occur in a registry name, so it keeps the section and the name apart.
  return base::AsciiLowered(section) + '\0' + base::AsciiLowered(name);
}

std::optional<std::string> MemorySettings::ReadString(std::string_view section,
                                                      std::string_view name) {
  // Logged before the lookup, so reads of missing values appear too, spelled as the caller gave
  // them.
  reads_.emplace_back(name);
  return Get(section, name);
}

bool MemorySettings::WriteString(std::string_view section, std::string_view name,
                                 std::string_view text) {
  // After FailWritesAfter(2), two writes count down to 0 and later ones are refused; a negative
  // count is never decremented.
  if (writes_left_ == 0) return false;
  if (writes_left_ > 0) --writes_left_;
  Set(section, name, text);
  writes_.emplace_back(name);
  return true;
}

void MemorySettings::Set(std::string_view section, std::string_view name, std::string_view text) {
  values_[KeyOf(section, name)] = Value{true, std::string(text)};
}

void MemorySettings::SetNonText(std::string_view section, std::string_view name) {
  values_[KeyOf(section, name)] = Value{false, {}};
}

std::optional<std::string> MemorySettings::Get(std::string_view section,
                                               std::string_view name) const {
  const auto it = values_.find(KeyOf(section, name));
  if (it == values_.end() || !it->second.is_text) return std::nullopt;
  return it->second.text;
}

}  // namespace vorn::saver
