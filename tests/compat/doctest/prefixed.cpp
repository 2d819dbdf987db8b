// Only the DOCTEST_ names: the short ones stay free for the file's own use.
#define DOCTEST_CONFIG_NO_SHORT_MACRO_NAMES
#include <doctest/doctest.h>

namespace {

int CHECK(int value) {
  return value;
}

}  // namespace

DOCTEST_TEST_SUITE("prefixed") {
  DOCTEST_TEST_CASE("prefixed names") {
    DOCTEST_CHECK(CHECK(1) == 1);
    DOCTEST_REQUIRE_EQ(2, 2);
    DOCTEST_INFO("some context");
    DOCTEST_SUBCASE("one") {
      DOCTEST_CHECK_FALSE(false);
    }
    DOCTEST_SUBCASE("two") {
      DOCTEST_CHECK_THROWS_AS(throw 1, int);
    }
  }

  DOCTEST_TEST_CASE("a prefixed failure") {
    DOCTEST_CHECK_NE(1, 1);
  }
}
