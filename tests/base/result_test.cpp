/*
 * Checks both states of Result, a value or a reason for failure, using Digits as a function that
 * can end either way, and the void form that has no value.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vorn::base {
namespace {

Result<std::vector<int>> Digits(const std::string& text) {
  std::vector<int> out;
  for (char c : text) {
    // Digits already collected are dropped with `out`: "4x7" fails at x, and the caller sees an
    // empty vector, not {4}.
    if (c < '0' || c > '9') return Fail(std::string("not a digit: ") + c);
    out.push_back(c - '0');
  }
  return out;
}

TEST(Result, HoldsTheValueOnSuccess) {
  Result<std::vector<int>> r = Digits("407");
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(static_cast<bool>(r));
  EXPECT_TRUE(r.error().empty());
  EXPECT_EQ(r.value(), (std::vector<int>{4, 0, 7}));
  EXPECT_EQ(r->size(), 3u);
  // Taking the value from an rvalue may empty r, so this has to be its last use.
  const std::vector<int> moved = std::move(r).value();
  EXPECT_EQ(moved.size(), 3u);
}

TEST(Result, HoldsTheReasonAndAnEmptyValueOnFailure) {
  const Result<std::vector<int>> r = Digits("4x7");
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(static_cast<bool>(r));
  EXPECT_EQ(r.error(), "not a digit: x");
  EXPECT_TRUE(r.value().empty());
}

TEST(Result, AnEmptyValueIsStillASuccess) {
  const Result<std::vector<int>> r = Digits("");
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.value().empty());
}

TEST(Result, WithoutAValue) {
  const Result<void> done;
  EXPECT_TRUE(done.ok());
  EXPECT_TRUE(done.error().empty());
  const Result<void> failed = Fail("disk full");
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(static_cast<bool>(failed));
  EXPECT_EQ(failed.error(), "disk full");
}

}  // namespace
}  // namespace vorn::base
