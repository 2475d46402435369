#pragma once

#include <cstdio>
#include <exception>

namespace vorn::base {

// A program's main around its real work (`run`, returning the exit code): whatever reaches
// it is said in one line that starts with the program's name, never shown as a crash, and
// the program then ends with `failure`.
template <class Run>
int GuardedMain(const char* program, int failure, Run&& run) {
  try {
    return run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unexpected failure\n", program);
  }
  return failure;
}

}  // namespace vorn::base
