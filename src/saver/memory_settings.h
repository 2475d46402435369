#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "saver/settings.h"

namespace vorn::saver {

// A settings store in memory, for tests and headless runs. Like the registry, names and
// sections compare without regard to ASCII case. It can hold a value of a non-text kind
// (which reads as missing) and can refuse writes, and it logs every read and write by value
// name, so a test can check the order in which a caller touches the store.
class MemorySettings final : public SettingsBackend {
 public:
  std::optional<std::string> ReadString(std::string_view section, std::string_view name) override;
  bool WriteString(std::string_view section, std::string_view name, std::string_view text) override;

  // Puts a text value in place, without logging it as a write.
  void Set(std::string_view section, std::string_view name, std::string_view text);
  // Puts a value of another kind than text (a 32-bit number, say) in place.
  void SetNonText(std::string_view section, std::string_view name);
  // The stored text, nullopt when missing or not text. Not logged.
  std::optional<std::string> Get(std::string_view section, std::string_view name) const;
  // How many values are stored, of any kind.
  std::size_t size() const { return values_.size(); }

  // From now on, writes succeed only while fewer than `count` more have been made; the
  // refused ones change nothing. A negative count lets every write through again.
  void FailWritesAfter(int count) { writes_left_ = count; }

  const std::vector<std::string>& reads() const { return reads_; }    // value names, in order
  const std::vector<std::string>& writes() const { return writes_; }  // successful writes
  void ClearLog() {
    reads_.clear();
    writes_.clear();
  }

 private:
  struct Value {
    bool is_text = true;
    std::string text;
  };
  static std::string KeyOf(std::string_view section, std::string_view name);

  std::map<std::string, Value> values_;
  std::vector<std::string> reads_;
  std::vector<std::string> writes_;
  int writes_left_ = -1;
};

}  // namespace vorn::saver
