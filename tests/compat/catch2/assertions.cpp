// Catch2 assertions, passing and failing: decomposed comparisons, the exception forms, matchers,
// Approx, messages and printers. Built against the real Catch2 and against the front end.
#define CATCH_CONFIG_MAIN
#include <catch2/catch.hpp>

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Has no stream operator, so its text in a failure comes from the StringMaker specialisation
// below.
struct Point {
  int x;
  int y;
  bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};

struct Streamed {
  int value;
  bool operator==(const Streamed& other) const { return value == other.value; }
};

// Stands in the same namespace as Streamed, so argument-dependent lookup finds it from inside
// Catch2.
std::ostream& operator<<(std::ostream& out, const Streamed& s) {
  return out << "Streamed(" << s.value << ")";
}

// Never returns, but the int return type lets a call stand as an operand, as in throws_runtime()
// == 1.
int throws_runtime() {
  throw std::runtime_error("runtime failure");
}

int returns_one() {
  return 1;
}

}  // namespace

namespace Catch {
// Must come before the first assertion on a Point: a specialisation declared after the primary
// template has been instantiated for that type is ill-formed.
template <>
struct StringMaker<Point> {
  static std::string convert(const Point& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
  }
};
}  // namespace Catch

TEST_CASE("Comparisons that hold", "[compare]") {
  const int one = 1;
  const unsigned two = 2;
  const std::string text = "abc";
  REQUIRE(one == 1);
  CHECK(one != 2);
  CHECK(one < 2);
  CHECK(two > 1u);
  CHECK(one <= 1);
  CHECK(two >= 2u);
  CHECK(text == "abc");
  CHECK_FALSE(one == 2);
  // The inner parentheses are needed, since Catch2 refuses to decompose &&. The whole becomes one
  // bool, so a failure would not show one and two separately.
  CHECK((one == 1 && two == 2u));
  CHECK(Point{1, 2} == Point{1, 2});
  REQUIRE_FALSE(text.empty());
}

TEST_CASE("A failed CHECK goes on, a failed REQUIRE stops", "[compare][fails]") {
  const int one = 1;
  CHECK(one == 2);
  std::cout << "after the failed CHECK\n";
  // Leaves the test case by an exception, so two failures are recorded in all: 1 == 2 and 1 == 3.
  REQUIRE(one == 3);
  std::cout << "never printed\n";
}

TEST_CASE("Printers show values", "[printers][fails]") {
  // Shown as (1, 2) == (2, 1) through StringMaker; the next one as Streamed(3) == Streamed(4)
  // through the stream operator.
  CHECK(Point{1, 2} == Point{2, 1});
  CHECK(Streamed{3} == Streamed{4});
}

TEST_CASE("Exceptions that are expected", "[throws]") {
  REQUIRE_THROWS(throws_runtime());
  CHECK_THROWS_AS(throws_runtime(), std::runtime_error);
  // A base class is enough, since std::runtime_error derives from std::exception.
  CHECK_THROWS_AS(throws_runtime(), std::exception);
  // A plain string must equal the whole message; a matcher such as Contains accepts a part of it.
  CHECK_THROWS_WITH(throws_runtime(), "runtime failure");
  CHECK_THROWS_WITH(throws_runtime(), Catch::Contains("runtime"));
  CHECK_THROWS_MATCHES(throws_runtime(), std::runtime_error, Catch::Message("runtime failure"));
  CHECK_NOTHROW(returns_one());
  REQUIRE_NOTHROW(returns_one());
}

TEST_CASE("No exception where one is expected", "[throws][fails]") {
  CHECK_THROWS(returns_one());
}

TEST_CASE("An exception of another type", "[throws][fails]") {
  // std::runtime_error and std::logic_error are siblings under std::exception, so neither is
  // caught as the other.
  CHECK_THROWS_AS(throws_runtime(), std::logic_error);
}

TEST_CASE("An unexpected exception fails the test case", "[throws][fails]") {
  // Thrown outside any assertion, so it ends the test case and is reported against the test case
  // itself.
  throws_runtime();
}

TEST_CASE("An exception inside a CHECK", "[throws][fails]") {
  // The exception is caught inside the CHECK and counts as its failure. The test case goes on, so
  // the next line fails as well.
  CHECK(throws_runtime() == 1);
  CHECK_NOTHROW(throws_runtime());
}

TEST_CASE("String matchers", "[matchers]") {
  const std::string text = "Hello, World";
  CHECK_THAT(text, Catch::Equals("Hello, World"));
  CHECK_THAT(text, Catch::Equals("hello, world", Catch::CaseSensitive::No));
  CHECK_THAT(text, Catch::Contains("World"));
  CHECK_THAT(text, Catch::StartsWith("Hello"));
  CHECK_THAT(text, Catch::EndsWith("World"));
  // The expression must match the whole text, not a part: "l+" takes both letters l and ".*" takes
  // "World".
  CHECK_THAT(text, Catch::Matches("Hel+o, .*"));
  CHECK_THAT(text, Catch::StartsWith("Hello") && Catch::EndsWith("World"));
  CHECK_THAT(text, Catch::StartsWith("Bye") || Catch::EndsWith("World"));
  CHECK_THAT(text, !Catch::Contains("Bye"));
}

TEST_CASE("A string matcher that fails", "[matchers][fails]") {
  REQUIRE_THAT(std::string("abc"), Catch::Equals("abd"));
}

TEST_CASE("Vector, floating point and predicate matchers", "[matchers]") {
  const std::vector<int> numbers{1, 2, 3};
  using Catch::Matchers::Contains;
  using Catch::Matchers::Equals;
  CHECK_THAT(numbers, Catch::Matchers::VectorContains(2));
  // Order does not matter to Contains, so {3, 1} is found in {1, 2, 3}; Equals on the next line
  // needs the same elements in the same order.
  CHECK_THAT(numbers, Contains(std::vector<int>{3, 1}));
  CHECK_THAT(numbers, Equals(std::vector<int>{1, 2, 3}));
  CHECK_THAT(numbers, Catch::Matchers::UnorderedEquals(std::vector<int>{3, 2, 1}));
  // The parentheses keep the comma inside the braces from splitting the macro's first argument in
  // two.
  CHECK_THAT((std::vector<double>{1.0, 2.0}),
             Catch::Matchers::Approx(std::vector<double>{1.0 + 1e-7, 2.0}));
  CHECK_THAT(1.0, Catch::Matchers::WithinAbs(1.05, 0.1));
  // The difference of 0.5 lies within one hundredth of the larger value, about 1.005.
  CHECK_THAT(100.0, Catch::Matchers::WithinRel(100.5, 0.01));
  CHECK_THAT(1.0, Catch::Matchers::WithinULP(1.0, 0));
  CHECK_THAT(4, Catch::Matchers::Predicate<int>([](int n) { return n % 2 == 0; }, "is even"));
}

TEST_CASE("A vector matcher that fails", "[matchers][fails]") {
  CHECK_THAT((std::vector<int>{1, 2}), Catch::Matchers::VectorContains(5));
  CHECK_THAT(1.0, Catch::Matchers::WithinAbs(2.0, 0.5));
}

TEST_CASE("Approx compares near values", "[approx]") {
  using namespace Catch::literals;
  CHECK(1.0 == Approx(1.0 + 1e-7));
  // The tolerance is relative: 0.01 of 100 is 1, and the difference is 0.5.
  CHECK(Approx(100.0).epsilon(0.01) == 100.5);
  CHECK(Approx(1.0).margin(0.2) == 1.15);
  // Near zero a relative tolerance shrinks to almost nothing, so the absolute margin of 1e-8 has
  // to cover the difference of 1e-9.
  CHECK(0.0 == Approx(1e-9).margin(1e-8));
  CHECK(1.0 != Approx(1.1));
  CHECK(1.1 >= Approx(1.0));
  CHECK(0.9 <= Approx(1.0));
  CHECK(1.5 == 1.5_a);
  // Serves as a prototype: custom(1.0) makes a new Approx for 1.0 that keeps the epsilon of 0.1,
  // which covers the difference of 0.05.
  Approx custom = Approx::custom().epsilon(0.1);
  CHECK(1.05 == custom(1.0));
  // An epsilon must lie between 0 and 1.
  CHECK_THROWS_AS(Approx(1.0).epsilon(2.0), std::domain_error);
}

TEST_CASE("Approx that fails", "[approx][fails]") {
  CHECK(1.0 == Approx(1.1));
}

TEST_CASE("Messages are shown with failures", "[messages][fails]") {
  INFO("the scoped info");
  const int answer = 42;
  CAPTURE(answer);
  // Lasts only until the next assertion, so it shows with the CHECK below but not with FAIL_CHECK
  // or FAIL. INFO and CAPTURE last to the end of their scope.
  UNSCOPED_INFO("the unscoped info");
  CHECK(answer == 41);
  WARN("only a warning");
  FAIL_CHECK("failed, but going on");
  FAIL("stops here");
}

TEST_CASE("Explicit success and static checks", "[messages]") {
  SUCCEED("nothing wrong");
  STATIC_REQUIRE(sizeof(int) >= 2);
}

TEST_CASE("CHECKED_IF, CHECKED_ELSE and CHECK_NOFAIL", "[messages]") {
  int taken = 0;
  CHECKED_IF(1 == 1) {
    taken += 1;
  }
  // The body runs only if the condition is false, so it is skipped here and taken stays 1; running
  // both bodies would give 11.
  CHECKED_ELSE(1 == 1) {
    taken += 10;
  }
  // Reported when it fails, without failing the test case.
  CHECK_NOFAIL(1 == 2);
  CHECK(taken == 1);
}

TEST_CASE("Output of a passing test is kept back", "[output]") {
  std::cout << "output of a passing test\n";
  std::cerr << "error output of a passing test\n";
  CHECK(true);
}

TEST_CASE("Output of a failing test is shown", "[output][fails]") {
  std::cout << "output of a failing test\n";
  CHECK(false);
}
