#include "gfx/rect.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn::gfx {
namespace {

struct Pair {
  const char* name;
  Rect a;
  Rect b;
  bool overlaps;
  Rect intersect;  // as Intersect gives it; only compared when not empty
  Rect join;       // Union
};

// Edges are exclusive: rectangles that only touch share no pixel, and an empty one shares
// nothing with anything but counts for nothing in a union either.
const Pair kPairs[] = {
    {"apart", {0, 0, 10, 10}, {20, 20, 30, 30}, false, {}, {0, 0, 30, 30}},
    {"touching side", {0, 0, 10, 10}, {10, 0, 20, 10}, false, {}, {0, 0, 20, 10}},
    {"touching corner", {0, 0, 10, 10}, {10, 10, 20, 20}, false, {}, {0, 0, 20, 20}},
    {"one pixel shared", {0, 0, 10, 10}, {9, 9, 20, 20}, true, {9, 9, 10, 10}, {0, 0, 20, 20}},
    {"one inside the other", {0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}, {0, 0, 10, 10}},
    {"crossing", {0, 4, 20, 6}, {8, 0, 10, 30}, true, {8, 4, 10, 6}, {0, 0, 20, 30}},
    {"negative places", {-10, -10, 0, 0}, {-5, -5, 5, 5}, true, {-5, -5, 0, 0}, {-10, -10, 5, 5}},
    {"empty inside", {0, 0, 10, 10}, {5, 5, 5, 8}, false, {}, {0, 0, 10, 10}},
    {"empty far away", {0, 0, 10, 10}, {90, 90, 80, 80}, false, {}, {0, 0, 10, 10}},
};

class RectPairs : public ::testing::TestWithParam<Pair> {};

TEST_P(RectPairs, OverlapIntersectionAndUnionAgree) {
  const Pair& p = GetParam();
  EXPECT_EQ(Overlaps(p.a, p.b), p.overlaps);
  EXPECT_EQ(Overlaps(p.b, p.a), p.overlaps);
  EXPECT_EQ(Empty(Intersect(p.a, p.b)), !p.overlaps);
  if (p.overlaps) {
    EXPECT_EQ(Intersect(p.a, p.b), p.intersect);
    EXPECT_EQ(Intersect(p.b, p.a), p.intersect);
  }
  EXPECT_EQ(Union(p.a, p.b), p.join);
  EXPECT_EQ(Union(p.b, p.a), p.join);
  EXPECT_TRUE(Contains(Union(p.a, p.b), p.a));
  EXPECT_TRUE(Contains(Union(p.a, p.b), p.b));
}

INSTANTIATE_TEST_SUITE_P(Rect, RectPairs, ::testing::ValuesIn(kPairs), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name;
});

TEST(Rect, ContainsCountsEdgesAsExclusive) {
  const Rect box{0, 0, 10, 10};
  EXPECT_TRUE(Contains(box, box));
  EXPECT_TRUE(Contains(box, {9, 9, 10, 10}));
  EXPECT_FALSE(Contains(box, {9, 9, 11, 10}));
  EXPECT_FALSE(Contains(box, {-1, 0, 5, 5}));
  EXPECT_TRUE(Contains(box, {50, 50, 50, 60}));  // empty: no pixel outside
  EXPECT_FALSE(Contains({}, {0, 0, 1, 1}));
}

TEST(Rect, EmptyWhereverItHasNoPixel) {
  EXPECT_TRUE(Empty({}));
  EXPECT_TRUE(Empty({5, 5, 5, 10}));
  EXPECT_TRUE(Empty({5, 5, 10, 4}));
  EXPECT_FALSE(Empty({-3, -3, -2, -2}));
}

TEST(Rect, AreaIsNothingWhenEmptyAndDoesNotOverflow) {
  EXPECT_EQ(Area({2, 3, 5, 7}), 12);
  EXPECT_EQ(Area({5, 5, 10, 4}), 0);  // inverted: no pixel, not a negative or positive count
  EXPECT_EQ(Area({-10, -10, -20, -30}), 0);
  EXPECT_EQ(Area({0, 0, 100000, 100000}), std::int64_t{10000000000});
}

}  // namespace
}  // namespace vorn::gfx
