#include "platform/linux/output_choice.h"

#include <gtest/gtest.h>

namespace vorn::linux_host {
namespace {

TEST(MatchOutputs, ByNameElseByPositionNeverBySize) {
  using Match = std::vector<std::optional<std::size_t>>;
  const std::vector<OutputKey> outputs = {
      {"HEADLESS-1", 0, 0}, {"HEADLESS-2", 1280, 0}, {"DP-3", 0, 720}};
  struct Case {
    const char* what;
    std::vector<OutputKey> monitors;
    Match expected;
  };
  const Case cases[] = {
      {"named, in another order", {{"DP-3", 0, 720}, {"HEADLESS-1", 0, 0}}, {2, 0}},
      // The name wins over the position GTK reports (a position that moved meanwhile).
      {"named, position stale", {{"HEADLESS-2", 0, 0}}, {1}},
      {"unnamed: by position", {{"", 1280, 0}, {"", 0, 0}}, {1, 0}},
      // A named monitor takes its output first, so an unnamed one at the same place gets
      // none rather than stealing it.
      {"unnamed after a named one at its place", {{"", 0, 0}, {"HEADLESS-1", 0, 0}}, {{}, 0}},
      {"no such name", {{"DP-9", 0, 0}}, {{}}},
      {"nothing at that position", {{"", 5, 5}}, {{}}},
      {"one output, two monitors at its place", {{"", 0, 0}, {"", 0, 0}}, {0, {}}},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchOutputs(c.monitors, outputs), c.expected) << c.what;
  EXPECT_EQ(MatchOutputs({{"", 0, 0}}, {}), Match{std::nullopt});
  EXPECT_TRUE(MatchOutputs({}, outputs).empty());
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
