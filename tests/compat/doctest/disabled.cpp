// Test cases beside the code they test, compiled out: none of them registers.
#define DOCTEST_CONFIG_DISABLE
#include <doctest/doctest.h>

#include <stdexcept>

namespace {

int twice(int value) {
  return 2 * value;
}

struct Base {
  int base = 1;
};

}  // namespace

TEST_SUITE("compiled out") {
  // The body is never run, but it must still parse.
  TEST_CASE("a compiled-out test case") {
    INFO("context " << 1);
    CHECK(twice(2) == 4);
    REQUIRE_EQ(twice(1), 2);
    CHECK_THROWS_AS(throw std::runtime_error("x"), std::runtime_error);
    CHECK_MESSAGE(true, "message");
    SUBCASE("a subcase") {
      FAIL("never");
    }
  }
}

TEST_CASE_FIXTURE(Base, "a compiled-out fixture") {
  CHECK(base == 1);
}

TEST_CASE_TEMPLATE("a compiled-out template", T, int, char) {
  CHECK(T{} == T{});
}

// Stands outside the unnamed namespace and calls twice from ordinary code, so twice keeps a user
// when the test cases are gone. Returns 6.
int used_outside_tests() {
  return twice(3);
}
