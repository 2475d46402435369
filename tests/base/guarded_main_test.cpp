#include "base/guarded_main.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vorn::base {
namespace {

// What reaches a program's main: its own exit code passes through; anything thrown becomes
// one line with the program's name and the failure code.
TEST(GuardedMain, PassesTheCodeOnAndSaysWhatWasThrownInOneLine) {
  struct Case {
    const char* what;
    int (*run)();
    int code;
    std::string said;
  };
  const Case cases[] = {
      {"a code", [] { return 3; }, 3, ""},
      {"an exception", []() -> int { throw std::runtime_error("disk on fire"); }, 7,
       "prog: disk on fire\n"},
      {"anything else", []() -> int { throw 42; }, 7, "prog: unexpected failure\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    const int code = GuardedMain("prog", 7, c.run);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(code, c.code);
  }
}

}  // namespace
}  // namespace vorn::base
