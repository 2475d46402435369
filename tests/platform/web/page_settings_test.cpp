#include "platform/web/page_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "saver/memory_settings.h"
#include "saver/settings.h"

namespace vorn::web {
namespace {

using Values = std::map<std::string, std::string>;

// The address's values become the stored texts; what the page cannot use becomes the empty
// text, which every reader takes as the default.
TEST(ReadAddressSettings, TurnsTheAddressIntoStoredTexts) {
  const struct {
    const char* query;
    Values want;
  } cases[] = {
      {"?speed=9&zoom=fill", {{"Speed", "9"}, {"Zoom", "2"}}},
      {"speed=0&sound=on&background=black", {{"Speed", "0"}, {"SB", "1"}, {"Type_Scrren", "0"}}},
      {"?SOUND=Off&Background=DEFAULT&zoom=Sharp",
       {{"SB", "0"}, {"Type_Scrren", "3"}, {"Zoom", "1"}}},
      {"?background=desktop&background=picture", {{"Type_Scrren", "2"}}},  // the last counts
      {"?zoom=as%2Ddesigned&speed=%37", {{"Zoom", "0"}, {"Speed", "7"}}},
      {"?speed=$A", {{"Speed", "10"}}},
      // Bad values: the default.
      {"?speed=fast&zoom=huge&sound=maybe&background=sky",
       {{"Speed", ""}, {"Zoom", ""}, {"SB", ""}, {"Type_Scrren", ""}}},
      {"?speed=11&zoom=3", {{"Speed", ""}, {"Zoom", ""}}},
      {"?speed=-1&speed", {{"Speed", ""}}},
      {"?speed=%zz", {{"Speed", ""}}},
      // Nothing the page knows.
      {"", {}},
      {"?", {}},
      {"?seed=4&digest=10&&=&x", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAddressSettings(c.query), c.want) << c.query;
  }
}

TEST(AddressOverlay, AnswersItsValuesAndLeavesTheRestToTheStore) {
  saver::MemorySettings stored;
  stored.Set(saver::kSettingsSection, "Speed", "2");
  stored.Set(saver::kSettingsSection, "SB", "1");
  stored.Set(saver::kSettingsSection, "Zoom", "1");
  AddressOverlay overlay(stored, ReadAddressSettings("?speed=nine&zoom=fill"));
  saver::TRegIniFile store(overlay);
  EXPECT_EQ(store.ReadInteger(saver::kSettingsSection, "Speed", 5), 5);  // bad: the default
  EXPECT_EQ(store.ReadInteger(saver::kSettingsSection, "zoom", 0), 2);   // names as stored
  EXPECT_TRUE(store.ReadBool(saver::kSettingsSection, "SB", false));     // from the store
  EXPECT_EQ(store.ReadInteger("Other", "Speed", 4), 4);
  // Writes go to the store, and the address still wins for this visit.
  EXPECT_TRUE(store.WriteInteger(saver::kSettingsSection, "Zoom", 0));
  EXPECT_EQ(stored.Get(saver::kSettingsSection, "Zoom"), "0");
  EXPECT_EQ(store.ReadInteger(saver::kSettingsSection, "Zoom", 0), 2);
}

}  // namespace
}  // namespace vorn::web
