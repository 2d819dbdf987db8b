// A test that crashes the process, beside tests that print: the crash names its test, and what
// a test prints is shown only when it fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// Aborts rather than faults: sanitizers keep SIGSEGV for themselves.
TEST(Crash, aborts) {
  std::printf("about to crash\n");
  std::fflush(stdout);
  std::abort();
}

TEST(Capture, passing_prints) {
  std::printf("printed by a passing test\n");
}

TEST(Capture, failing_prints) {
  std::printf("printed by a failing test\n");
  EXPECT_EQ(1, 2);
}
