/*
 * Checks how the actor list owns, hands over and destroys its actors. Each test starts from a list
 * holding A, B and C in that order, and the actors log their own destruction, so an empty log
 * proves that they are still alive, in the list or with whoever took them.
 */
#include "actors/actor_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn::actors {
namespace {

// An actor that writes its name into a log when it is destroyed.
class Named final : public TTor {
 public:
  Named(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  ~Named() override { log_.push_back("~" + name_); }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class ActorListTest : public ::testing::Test {
 protected:
  ActorListTest() {
    for (const char* n : {"A", "B", "C"}) list_.Add(std::make_unique<Named>(n, log_));
  }
  // The cast holds only while the fixture fills the list with Named actors.
  std::string NameAt(int i) const { return static_cast<const Named&>(list_[i]).name(); }

  std::vector<std::string> log_;  // declared first: it outlives the list
  TActorList list_;
};

TEST_F(ActorListTest, ExtractShiftsTheRestDownAndHandsOverTheActor) {
  std::unique_ptr<TTor> b = list_.Extract(1);
  ASSERT_EQ(list_.Count(), 2);
  EXPECT_EQ(NameAt(0), "A");
  EXPECT_EQ(NameAt(1), "C");
  EXPECT_TRUE(log_.empty()) << "the caller decides when it dies";
  b.reset();
  EXPECT_EQ(log_, std::vector<std::string>{"~B"});
}

TEST_F(ActorListTest, PositionsOutsideTheListAreRefusedWithoutChange) {
  EXPECT_THROW(list_.Extract(-1), std::out_of_range);
  // With three actors, 3 is the first position past the end, so the upper limit is tested at its
  // edge.
  EXPECT_THROW(list_.Extract(3), std::out_of_range);
  EXPECT_THROW(list_[3], std::out_of_range);
  EXPECT_THROW(list_.At(-1), std::out_of_range);
  EXPECT_THROW(list_.Add(nullptr), std::invalid_argument);
  EXPECT_EQ(list_.Count(), 3);
  EXPECT_TRUE(log_.empty());
}

TEST_F(ActorListTest, IndexOfFindsTheActorOrSaysMinusOne) {
  EXPECT_EQ(list_.IndexOf(&list_[2]), 2);
  Named stranger("X", log_);
  EXPECT_EQ(list_.IndexOf(&stranger), -1);
  EXPECT_EQ(list_.IndexOf(nullptr), -1);
}

TEST_F(ActorListTest, ClearDestroysFrontFirst) {
  list_.Clear();
  EXPECT_TRUE(list_.Empty());
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(log_, (std::vector<std::string>{"~A", "~B", "~C"}));
}

}  // namespace
}  // namespace vorn::actors
