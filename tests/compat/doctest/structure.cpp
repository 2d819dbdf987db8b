// How tests are laid out: suites, decorators, fixtures, subcases, scenarios and templates.
#include <doctest/doctest.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

// Registers doctest cases, many of which fail on purpose, to pin down how each outcome is counted.
// Decorators joined with * change how a case is grouped, whether it runs or how its failures are
// judged. A case with subcases is entered again from the top for each leaf, so its locals start
// fresh on each pass.
TEST_SUITE("math") {
  TEST_CASE("addition") {
    CHECK(1 + 1 == 2);
  }
  TEST_CASE("subtraction is broken" * doctest::description("fails on purpose")) {
    CHECK(2 - 1 == 0);
  }
}

TEST_SUITE_BEGIN("strings");
TEST_CASE("concatenation") {
  CHECK(std::string("a") + "b" == "ab");
}
// The decorator on the case wins over the suite opened above, so this one belongs to "other".
TEST_CASE("reversal" * doctest::test_suite("other")) {
  CHECK(std::string("ab").size() == 2);
}
TEST_SUITE_END();

// The decorator on the suite passes to the cases inside it, so the failed check below does not
// fail the run.
TEST_SUITE("decorated" * doctest::may_fail()) {
  TEST_CASE("inherits may fail") {
    CHECK(false);
  }
}

TEST_CASE("skipped" * doctest::skip()) {
  CHECK(false);
}
TEST_CASE("not skipped" * doctest::skip(false)) {
  CHECK(true);
}
TEST_CASE("should fail and does" * doctest::should_fail()) {
  CHECK(false);
}
// With nothing failing, should_fail turns this pass into a failure.
TEST_CASE("should fail but passes" * doctest::should_fail()) {
  CHECK(true);
}
TEST_CASE("may fail and does" * doctest::may_fail()) {
  REQUIRE(false);
}
TEST_CASE("may fail and passes" * doctest::may_fail()) {
  CHECK(true);
}
// The count must match exactly. CHECK goes on after a failure, so both are counted; a REQUIRE
// would stop at one.
TEST_CASE("two expected failures" * doctest::expected_failures(2)) {
  CHECK(false);
  CHECK(1 == 2);
}
TEST_CASE("fewer failures than expected" * doctest::expected_failures(2)) {
  CHECK(false);
}
TEST_CASE("within its time limit" * doctest::timeout(5)) {
  CHECK(true);
}
// The limit is in seconds and is compared after the body returns: 0.2 s exceeds 0.05 s, so the
// case fails without being interrupted.
TEST_CASE("over its time limit" * doctest::timeout(0.05)) {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

namespace {

struct Counter {
  int count = 10;
  Counter() { std::printf("fixture set up\n"); }
  ~Counter() { std::printf("fixture torn down\n"); }
};

}  // namespace

TEST_CASE_FIXTURE(Counter, "a fixture's members") {
  count += 1;
  CHECK(count == 11);
}

TEST_CASE_FIXTURE(Counter, "a fixture's failing test") {
  CHECK(count == 0);
}

// Three passes: push then pop (sizes 3, 2), push then clear (3, 0), and pop alone (1).
TEST_CASE("subcases run one leaf per pass") {
  std::vector<int> v{1, 2};
  std::cout << "set up\n";
  SUBCASE("push") {
    v.push_back(3);
    CHECK(v.size() == 3);
    SUBCASE("and pop") {
      v.pop_back();
      CHECK(v.size() == 2);
    }
    SUBCASE("and clear") {
      v.clear();
      CHECK(v.empty());
    }
  }
  SUBCASE("pop") {
    v.pop_back();
    CHECK(v.size() == 1);
  }
}

// REQUIRE throws out of the body before "second" is reached, so no further subcase is known to
// come back for.
TEST_CASE("a failing subcase ends the passes") {
  SUBCASE("first") {
    REQUIRE(false);
  }
  SUBCASE("second") {
    std::cout << "second ran\n";
    CHECK(true);
  }
  SUBCASE("third") {
    CHECK(1 == 2);
  }
}

SCENARIO("a scenario") {
  GIVEN("a vector") {
    std::vector<int> v;
    WHEN("it grows") {
      v.push_back(1);
      THEN("it is not empty") {
        CHECK(!v.empty());
      }
    }
    AND_WHEN("it stays") {
      THEN("it is empty") {
        CHECK(v.empty());
      }
      AND_THEN("still") {
        CHECK(v.size() == 0);
      }
    }
  }
}

TEST_CASE_TEMPLATE("a template test", T, int, double, char) {
  T value{};
  CHECK(value == T{});
}

TEST_CASE_TEMPLATE("a failing template test", T, int, long) {
  CHECK(sizeof(T) == 1);
}

// Registers nothing by itself; the id lets the INVOKE and APPLY lines below add int, unsigned,
// short and float.
TEST_CASE_TEMPLATE_DEFINE("a defined template", T, defined_id) {
  CHECK(T(2) + T(2) == T(4));
}
TEST_CASE_TEMPLATE_INVOKE(defined_id, int, unsigned);

using applied_types = std::tuple<short, float>;
TEST_CASE_TEMPLATE_APPLY(defined_id, applied_types);

TEST_CASE("output shows only for failures") {
  std::cout << "passing test's output\n";
  std::fprintf(stderr, "passing test's error output\n");
}

TEST_CASE("failing output is shown") {
  std::cout << "failing test's output\n";
  CHECK(false);
}

TEST_CASE("a shared name") {
  CHECK(false);
}
