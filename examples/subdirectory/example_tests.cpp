// The tests of a project that uses the runner.
#include <string>

#include "runner/testing.h"

TR_TEST(example, adds_up) {
  TR_ASSERT_EQ(2 + 2, 4);
}

constexpr int evens[] = {0, 2, 4};
TR_TEST_EACH(example, is_even, evens, n) {
  TR_ASSERT_EQ(n % 2, 0);
}

// Fails when run (with --ignored), to show where a failure in this project points.
TR_TEST(example, fails_on_purpose, runner::ignore("fails when run")) {
  TR_ASSERT_EQ(std::string("left"), "right");
}

int main() {
  return runner::test_main();
}
