// Assertions of every form, passing and failing, with the values they show.
#include <doctest/doctest.h>

#include <cmath>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};

std::ostream& operator<<(std::ostream& out, const Point& p) {
  return out << "(" << p.x << ", " << p.y << ")";
}

// Has no stream operator, so the StringMaker specialisation below gives its text.
struct Colour {
  int code = 0;
  bool operator==(const Colour& other) const { return code == other.code; }
};

// Not derived from std::exception, so it has no what(); its text comes from the translator below.
struct Custom {
  std::string why;
};

// Throws only above zero: 1 throws, while 0 and -1 are returned.
int throws_runtime(int value) {
  if (value > 0)
    throw std::runtime_error("too big");
  return value;
}

}  // namespace

REGISTER_EXCEPTION_TRANSLATOR(const Custom& custom) {
  // doctest::String copies the characters, so the temporary std::string may go once the value is
  // made.
  return doctest::String(("custom: " + custom.why).c_str());
}

namespace doctest {
// Has to precede the first assertion on a Colour, which would otherwise instantiate the primary
// template.
template <>
struct StringMaker<Colour> {
  static String convert(const Colour& colour) {
    return ("colour #" + std::to_string(colour.code)).c_str();
  }
};
}  // namespace doctest

TEST_CASE("comparisons that hold") {
  int one = 1;
  CHECK(one == 1);
  CHECK_FALSE(one == 2);
  CHECK_EQ(one, 1);
  CHECK_NE(one, 2);
  CHECK_LT(one, 2);
  CHECK_GT(one, 0);
  CHECK_LE(one, 1);
  CHECK_GE(one, 1);
  // Tests the operand as a condition: 1 counts as true, and one - 1 below is 0 and counts as
  // false.
  CHECK_UNARY(one);
  CHECK_UNARY_FALSE(one - 1);
  REQUIRE(one != 0);
  REQUIRE_EQ(std::string("abc"), "abc");
  WARN(one == 1);
  WARN_EQ(one, 1);
  CHECK(Point{1, 2} == Point{1, 2});
  CHECK(Colour{3} == Colour{3});
  CHECK_MESSAGE(one == 1, "one is " << one);
  REQUIRE_MESSAGE(one > 0, "positive");
}

TEST_CASE("a failed check goes on, the test fails") {
  int one = 1;
  CHECK(one == 2);
  CHECK_EQ(one, 3);
  std::cout << "reached after the failed checks\n";
}

TEST_CASE("a failed require ends the test") {
  // The left side is evaluated before it is shown, so the failure reads 2 == 3.
  REQUIRE(1 + 1 == 3);
  std::cout << "never printed\n";
}

// None of these ends the test case, so all eleven failures are recorded in one run.
TEST_CASE("failing forms of every family") {
  CHECK_FALSE(true);
  CHECK_NE(1, 1);
  CHECK_LT(2, 1);
  CHECK_GT(1, 2);
  CHECK_LE(2, 1);
  CHECK_GE(1, 2);
  CHECK_UNARY(0);
  CHECK_UNARY_FALSE(1);
  // Shown as (1, 2) == (2, 1) through the stream operator; the next one as colour #1 == colour #2
  // through StringMaker.
  CHECK(Point{1, 2} == Point{2, 1});
  CHECK(Colour{1} == Colour{2});
  CHECK_MESSAGE(false, "a message " << 42);
}

TEST_CASE("warnings never fail a test") {
  WARN(false);
  WARN_FALSE(true);
  WARN_EQ(1, 2);
  // The argument 0 does not throw, so this too gives a warning.
  WARN_THROWS(throws_runtime(0));
  WARN_MESSAGE(false, "only a warning");
}

TEST_CASE("exceptions that are as expected") {
  CHECK_THROWS(throws_runtime(1));
  CHECK_THROWS_AS(throws_runtime(1), std::runtime_error);
  // The const and the reference are stripped from the type, and the base class matches a
  // std::runtime_error.
  CHECK_THROWS_AS(throws_runtime(1), const std::exception&);
  // The whole message must be equal; a part is accepted only through doctest::Contains.
  CHECK_THROWS_WITH(throws_runtime(1), "too big");
  CHECK_THROWS_WITH_AS(throws_runtime(1), "too big", std::runtime_error);
  CHECK_NOTHROW(throws_runtime(0));
  // An int has no message, but this form asks only that something is thrown.
  REQUIRE_THROWS(throw 5);
  REQUIRE_THROWS_AS(throw std::logic_error("x"), std::logic_error);
  REQUIRE_THROWS_WITH(throw std::logic_error("x"), "x");
  REQUIRE_NOTHROW(throws_runtime(-1));
  CHECK_THROWS_MESSAGE(throws_runtime(1), "with a message");
  CHECK_THROWS_AS_MESSAGE(throws_runtime(1), std::runtime_error, "with a message");
}

TEST_CASE("exceptions that are not as expected") {
  // Each line fails in its own way: nothing thrown, another type, another message, and an
  // exception where none is allowed.
  CHECK_THROWS(throws_runtime(0));
  CHECK_THROWS_AS(throws_runtime(1), std::logic_error);
  CHECK_THROWS_WITH(throws_runtime(1), "too small");
  CHECK_NOTHROW(throws_runtime(1));
}

TEST_CASE("an exception escapes the test") {
  throws_runtime(1);
}

TEST_CASE("approx compares with doctest's tolerance") {
  CHECK(0.1 + 0.2 == doctest::Approx(0.3));
  CHECK(doctest::Approx(100.0).epsilon(0.01) == 100.5);
  // The tolerance is epsilon x (scale + the larger magnitude). With the default scale of 1 that is
  // 0.01 x (1 + 101) = 1.02, just above the difference of 1.
  CHECK(101.0 == doctest::Approx(100.0).epsilon(0.01));
  CHECK(1.0 != doctest::Approx(1.1));
  CHECK(doctest::Approx(1000.0).scale(1000.0) == 1000.0001);
  // Holds only if the value is smaller and also outside the tolerance; 0.01 is well outside the
  // default one.
  CHECK(0.99 < doctest::Approx(1.0));
  CHECK(1.0 <= doctest::Approx(1.0));
}

TEST_CASE("approx outside its tolerance") {
  CHECK(1.0 == doctest::Approx(1.01));
  // Here the tolerance is 0.001 x (1 + 100.5), about 0.1, and the difference is 0.5.
  CHECK(doctest::Approx(100.0).epsilon(0.001) == 100.5);
}

TEST_CASE("context shows with a failure") {
  int row = 7;
  std::string name = "abc";
  // The text is built only when an assertion fails, from the variables as they are then, so they
  // must still be alive.
  INFO("the row is " << row);
  CAPTURE(name);
  CHECK(row == 8);
}

TEST_CASE("messages and explicit failures") {
  MESSAGE("a message " << 1);
  FAIL_CHECK("a failure that goes on");
  std::cout << "after FAIL_CHECK\n";
  FAIL("a failure that ends the test");
  std::cout << "never printed\n";
}

TEST_CASE("add fail at a place") {
  // The failure is reported at the given file and line instead of this one, and the test case goes
  // on. The message on the next line does not count as a failure.
  ADD_FAIL_CHECK_AT("somewhere.cpp", 12, "failed elsewhere");
  ADD_MESSAGE_AT("somewhere.cpp", 13, "just a note");
}

TEST_CASE("static checks") {
  static_assert(sizeof(int) >= 2);
  std::vector<int> values{1, 2, 3};
  CHECK(values.size() == 3);
  CHECK(doctest::toString(42) == "42");
}

TEST_CASE("translated exceptions and other checks") {
  // The text compared is the translator's: "custom: " followed by why.
  CHECK_THROWS_WITH(throw Custom{"bad"}, "custom: bad");
  CHECK_THROWS_WITH(throws_runtime(1), doctest::Contains("big"));
  CHECK(doctest::IsNaN(std::nan("")));
  CHECK_FALSE(doctest::IsNaN(1.0));
  CHECK(std::string("abc") == "abc");
}

TEST_CASE("a translated exception escapes") {
  // Leaves the test case uncaught; the translator still supplies the text reported, "custom:
  // escaped".
  throw Custom{"escaped"};
}

TEST_CASE("a shared name") {
  CHECK(true);
}
