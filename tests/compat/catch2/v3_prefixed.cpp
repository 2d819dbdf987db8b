// The CATCH_-prefixed macro names, in a file that asks for them.
#define CATCH_CONFIG_PREFIX_ALL
#include <catch2/catch_test_macros.hpp>

CATCH_TEST_CASE("Prefixed macros", "[v3][prefix]") {
  int n = 1;
  CATCH_SECTION("a section") {
    CATCH_REQUIRE(n == 1);
    CATCH_CHECK_FALSE(n == 2);
    CATCH_CHECK_THROWS_AS(throw 1, int);
    CATCH_INFO("n is " << n);
    CATCH_CHECK_NOTHROW(n++);
  }
}

CATCH_SCENARIO("Prefixed scenario", "[v3][prefix]") {
  CATCH_GIVEN("nothing") {
    CATCH_THEN("it holds") {
      CATCH_SUCCEED();
    }
  }
}
