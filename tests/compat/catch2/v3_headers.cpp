// The Catch2 v3 headers, built against the front end only (Catch2 v3 is not installed here).
#include <catch2/catch_approx.hpp>
#include <catch2/catch_template_test_macros.hpp>
#include <catch2/catch_test_macros.hpp>
#include <catch2/catch_tostring.hpp>
#include <catch2/generators/catch_generators.hpp>
#include <catch2/generators/catch_generators_adapters.hpp>
#include <catch2/generators/catch_generators_range.hpp>
#include <catch2/matchers/catch_matchers.hpp>
#include <catch2/matchers/catch_matchers_exception.hpp>
#include <catch2/matchers/catch_matchers_floating_point.hpp>
#include <catch2/matchers/catch_matchers_predicate.hpp>
#include <catch2/matchers/catch_matchers_string.hpp>
#include <catch2/matchers/catch_matchers_templated.hpp>
#include <catch2/matchers/catch_matchers_vector.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A v3 matcher with a templated match().
struct IsPositive : Catch::Matchers::MatcherGenericBase {
  // Takes any type that can be compared with 0, so the matcher is not tied to int.
  template <class T>
  bool match(const T& value) const {
    return value > 0;
  }
  std::string describe() const override { return "is positive"; }
};

}  // namespace

TEST_CASE("v3 test macros and Approx", "[v3]") {
  // The sum is slightly above 0.3 in binary floating point, so a plain == would fail.
  CHECK(0.1 + 0.2 == Catch::Approx(0.3));
  REQUIRE_FALSE(1 == 2);
  STATIC_REQUIRE(sizeof(long) >= sizeof(int));
  STATIC_CHECK(sizeof(char) == 1);
  STATIC_CHECK_FALSE(sizeof(char) == 2);
}

TEST_CASE("v3 matchers", "[v3]") {
  using namespace Catch::Matchers;
  CHECK_THAT(std::string("needle in haystack"), ContainsSubstring("needle"));
  // The parentheses protect the comma in the braces; the empty vector on the next line has none to
  // protect.
  CHECK_THAT((std::vector<int>{1, 2}), SizeIs(2));
  CHECK_THAT(std::vector<int>{}, IsEmpty());
  // Covers all three operators on a templated matcher. For 3 the && part is false, since its
  // second half is negated, and the last operand makes the whole true.
  CHECK_THAT(3, (IsPositive() && !IsPositive()) || IsPositive());
  // The difference of 1e-7 is far below the allowed 0.001 x 0.5, about 0.0005.
  CHECK_THAT(0.5, WithinRel(0.5000001, 0.001));
  // The type is checked first; MessageMatches then hands what() to the string matcher.
  REQUIRE_THROWS_MATCHES(throw std::logic_error("bad"), std::logic_error,
                         MessageMatches(StartsWith("ba")));
}

TEST_CASE("v3 generators", "[v3]") {
  // Gives 0, 1 and 2.
  const int i = GENERATE(range(0, 3));
  CHECK(i < 3);
}

TEMPLATE_TEST_CASE("v3 templates", "[v3]", int, long) {
  CHECK(sizeof(TestType) >= sizeof(int));
}

TEST_CASE("v3 failure", "[v3][fails]") {
  // An || fails only if both sides do: "abc" holds no "x" and does not end with "y".
  CHECK_THAT(std::string("abc"),
             Catch::Matchers::ContainsSubstring("x") || Catch::Matchers::EndsWith("y"));
}
