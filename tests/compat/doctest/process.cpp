// The runner's guarantees through doctest test cases: output captured per test case, threads,
// exclusive groups, and a crash that names its test case.
#include <doctest/doctest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace {

std::atomic<int> in_group{0};

void alone_in_group() {
  const int before = in_group.fetch_add(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  in_group.fetch_sub(1);
  CHECK(before == 0);
}

}  // namespace

TEST_CASE("prints and passes") {
  std::cout << "quiet unless asked\n";
  CHECK(1 == 1);
}

TEST_CASE("a helper thread's check") {
  std::thread helper([] { CHECK(2 + 2 == 4); });
  helper.join();
}

TEST_CASE("left out by main") {
  MESSAGE("runs where no main leaves it out");
}

TEST_CASE("first of a group" * doctest::description("[exclusive:shared file]")) {
  alone_in_group();
}

TEST_SUITE("shared" * doctest::description("[exclusive:shared file]")) {
  TEST_CASE("second of a group") {
    alone_in_group();
  }
  TEST_CASE("third of a group") {
    alone_in_group();
  }
}

TEST_CASE("a test case that crashes" * doctest::skip()) {
  std::cout << "about to crash\n";
  std::abort();
}

// What only the front end has, for files that are built for it alone or tell the two apart.
#if defined(TESTRUNNER_DOCTEST)
#include "runner/death_test.h"

TEST_CASE("a death assertion in a test case") {
  TR_ASSERT_DEATH(
      {
        std::fprintf(stderr, "dying on purpose\n");
        std::exit(3);
      },
      "dying on purpose");
  CHECK(true);
}
#endif
