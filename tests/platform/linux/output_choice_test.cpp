#include "platform/linux/output_choice.h"

#include <gtest/gtest.h>

namespace vorn::linux_host {
namespace {

TEST(NamesForMonitors, MatchedBySizeInOrder) {
  const std::vector<NamedOutput> outputs = {
      {"HEADLESS-1", 1024, 768}, {"HEADLESS-2", 1280, 1024}, {"DP-3", 1024, 768}};
  // Same order as the compositor's.
  EXPECT_EQ(NamesForMonitors({{1024, 768}, {1280, 1024}, {1024, 768}}, outputs),
            (std::vector<std::string>{"HEADLESS-1", "HEADLESS-2", "DP-3"}));
  // An order that differs only between outputs of different sizes still matches.
  EXPECT_EQ(NamesForMonitors({{1280, 1024}, {1024, 768}, {1024, 768}}, outputs),
            (std::vector<std::string>{"HEADLESS-2", "HEADLESS-1", "DP-3"}));
  // A monitor no output matches (a mode changed meanwhile) has no name, and takes none.
  EXPECT_EQ(NamesForMonitors({{800, 600}, {1280, 1024}}, outputs),
            (std::vector<std::string>{"", "HEADLESS-2"}));
  EXPECT_EQ(NamesForMonitors({{1024, 768}}, {}), std::vector<std::string>{""});
}

TEST(ChooseGameOutput, NamedElseFirst) {
  const std::vector<std::string> names = {"HEADLESS-1", "HEADLESS-2"};
  struct Case {
    std::optional<std::string> wanted;
    std::size_t index;
    bool notice;
  };
  const Case cases[] = {
      {std::nullopt, 0, false},
      {"HEADLESS-2", 1, false},
      {"HEADLESS-1", 0, false},
      {"DP-9", 0, true},
      {"headless-2", 0, true},  // names are exact
      {"", 0, true},
  };
  for (const Case& c : cases) {
    const auto chosen = ChooseGameOutput(names, c.wanted);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->index, c.index) << c.wanted.value_or("(none)");
    EXPECT_EQ(!chosen->notice.empty(), c.notice) << chosen->notice;
  }
  EXPECT_EQ(ChooseGameOutput(names, std::string("DP-9"))->notice,
            "no output named \"DP-9\" (outputs: HEADLESS-1, HEADLESS-2); the game plays on "
            "HEADLESS-1");
  // An unnamed monitor never matches, not even an empty name.
  EXPECT_EQ(ChooseGameOutput({"", "HEADLESS-2"}, std::string(""))->index, 0u);
  EXPECT_FALSE(ChooseGameOutput({}, std::nullopt).has_value());
  EXPECT_FALSE(ChooseGameOutput({}, std::string("DP-1")).has_value());
}

}  // namespace
}  // namespace vorn::linux_host
