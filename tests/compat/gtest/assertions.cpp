// Every assertion of GoogleTest, in tests that pass and tests that fail (names ending in _fails).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs GoogleTest's assertions against small helpers, once where they hold and once where they
// don't, so that each kind of failure message is produced. EXPECT forms record a failure and go
// on, while ASSERT forms also return from the function they stand in. The predicates and result
// functions at the top feed the boolean and predicate tests, and the later groups check how
// failures spread from helpers, carry traces or are intercepted.
bool is_even(int n) {
  return n % 2 == 0;
}
bool sum_is(int a, int b, int c) {
  return a + b == c;
}
bool all_positive(int a, int b, int c, int d) {
  return a > 0 && b > 0 && c > 0 && d > 0;
}
bool ascending(int a, int b, int c, int d, int e) {
  return a < b && b < c && c < d && d < e;
}

// Has the shape EXPECT_PRED_FORMAT2 calls: the source text of both arguments first, then their
// values. For 10 and 3 the remainder is 1, so the message reads "10 is not a multiple of 3". A k
// of zero would be undefined behaviour.
testing::AssertionResult is_multiple(const char* n_text, const char* k_text, int n, int k) {
  if (n % k == 0)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << n_text << " is not a multiple of " << k_text;
}

// Both results carry text, so a failed EXPECT_TRUE and a failed ASSERT_FALSE can each say why.
testing::AssertionResult positive(int n) {
  if (n > 0)
    return testing::AssertionSuccess() << n << " is positive";
  return testing::AssertionFailure() << n << " is not positive";
}

struct Point {
  int x;
  int y;
  bool operator==(const Point&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Point.
// Failure messages and PrintToString both use it.
void PrintTo(const Point& p, std::ostream* out) {
  *out << "Point(" << p.x << ", " << p.y << ")";
}

void throws_range() {
  throw std::out_of_range("index 3");
}
void quiet() {}

// ASSERT_GT returns from this helper only, which is why it must return void; the caller goes on
// unless it checks for the fatal failure itself.
void check_in_helper(int n) {
  ASSERT_GT(n, 0) << "helper got " << n;
  std::printf("helper went on with %d\n", n);
}

}  // namespace

TEST(Comparisons, all_hold) {
  EXPECT_EQ(2 + 2, 4);
  EXPECT_NE(1, 2);
  EXPECT_LT(1, 2);
  EXPECT_LE(2, 2);
  EXPECT_GT(3, 2);
  EXPECT_GE(3, 3);
  ASSERT_EQ(std::string("a"), "a");
  ASSERT_NE(nullptr, &is_even);
  ASSERT_LT(1.0, 1.5);
  ASSERT_LE(1, 1);
  ASSERT_GT(2u, 1u);
  ASSERT_GE(2, 1) << "never shown";
  // The extra parentheses keep the preprocessor from splitting the braced lists at their commas.
  EXPECT_EQ((Point{1, 2}), (Point{1, 2}));
  EXPECT_EQ((std::vector<int>{1, 2}), (std::vector<int>{1, 2}));
}

TEST(Comparisons, eq_fails) {
  const int answer = 41;
  EXPECT_EQ(answer, 42) << "the answer";
}

// All five are non-fatal, so one run reports five failures.
TEST(Comparisons, ne_lt_le_gt_ge_fail) {
  EXPECT_NE(1, 1);
  EXPECT_LT(2, 1);
  EXPECT_LE(3, 2);
  EXPECT_GT(1, 2);
  EXPECT_GE(1, 2);
}

TEST(Comparisons, printed_with_print_to_fails) {
  EXPECT_EQ((Point{1, 2}), (Point{2, 1}));
}

TEST(Comparisons, assert_ends_the_test_fails) {
  ASSERT_EQ(1, 2);
  std::printf("not reached\n");
  ADD_FAILURE() << "not reached either";
}

TEST(Booleans, hold) {
  EXPECT_TRUE(is_even(2));
  EXPECT_FALSE(is_even(3));
  ASSERT_TRUE(positive(3));
  ASSERT_FALSE(positive(-1));
}

TEST(Booleans, true_fails) {
  EXPECT_TRUE(is_even(3)) << "three";
}

TEST(Booleans, assertion_result_fails) {
  EXPECT_TRUE(positive(-2));
}

TEST(Booleans, false_fails) {
  ASSERT_FALSE(is_even(4));
}

TEST(Strings, hold) {
  const char* hello = "hello";
  EXPECT_STREQ(hello, "hello");
  EXPECT_STRNE(hello, "world");
  EXPECT_STRCASEEQ(hello, "HeLLo");
  EXPECT_STRCASENE(hello, "help");
  // Two null pointers count as equal C strings, and a null differs from any real string, as the
  // next line checks.
  ASSERT_STREQ(static_cast<const char*>(nullptr), nullptr);
  ASSERT_STRNE("a", nullptr);
}

TEST(Strings, streq_fails) {
  EXPECT_STREQ("hello", "world");
}

TEST(Strings, strne_strcaseeq_strcasene_fail) {
  EXPECT_STRNE("same", "same");
  EXPECT_STRCASEEQ("abc", "abd");
  EXPECT_STRCASENE("abc", "ABC");
}

TEST(Floats, hold) {
  // These compare within 4 units in the last place, so the rounding error in 0.1 + 0.2 is accepted
  // where == on doubles would refuse it.
  EXPECT_FLOAT_EQ(0.1f + 0.2f, 0.3f);
  EXPECT_DOUBLE_EQ(0.1 + 0.2, 0.3);
  EXPECT_NEAR(1.0, 1.05, 0.1);
  // The bound is inclusive: a difference of 0 is within a tolerance of 0.
  ASSERT_NEAR(-1.0, -1.0, 0.0);
  EXPECT_PRED_FORMAT2(testing::DoubleLE, 1.0, 2.0);
}

TEST(Floats, float_eq_fails) {
  EXPECT_FLOAT_EQ(1.0f, 1.1f);
}

// The gap of 1e-7 is tiny but still hundreds of millions of representable doubles wide, far past
// the 4 allowed.
TEST(Floats, double_eq_fails) {
  EXPECT_DOUBLE_EQ(1.0, 1.0000001);
}

TEST(Floats, near_fails) {
  EXPECT_NEAR(1.0, 1.5, 0.25);
}

TEST(Exceptions, hold) {
  EXPECT_THROW(throws_range(), std::out_of_range);
  // A base class matches too, since the exception is caught by reference to the named type.
  EXPECT_THROW(throws_range(), std::exception);
  EXPECT_ANY_THROW(throws_range());
  EXPECT_NO_THROW(quiet());
  ASSERT_THROW({ throw 3; }, int);
  // Assertions nested in another's statement.
  EXPECT_NO_THROW(EXPECT_THROW(throws_range(), std::out_of_range));
  EXPECT_NO_FATAL_FAILURE(ASSERT_TRUE(positive(1)));
}

// Both types derive from std::logic_error but neither from the other, so the handler for the
// expected type does not catch it.
TEST(Exceptions, throw_of_other_type_fails) {
  EXPECT_THROW(throws_range(), std::invalid_argument);
}

TEST(Exceptions, throw_of_nothing_fails) {
  EXPECT_THROW(quiet(), std::exception);
}

TEST(Exceptions, any_throw_fails) {
  EXPECT_ANY_THROW(quiet());
}

TEST(Exceptions, no_throw_fails) {
  EXPECT_NO_THROW(throws_range());
}

// GoogleTest catches what leaves a test body and records it as a failure, so later tests still run
// unless catching is turned off.
TEST(Exceptions, escaping_the_body_fails) {
  throws_range();
}

TEST(Predicates, hold) {
  EXPECT_PRED1(is_even, 4);
  EXPECT_PRED2([](int a, int b) { return a < b; }, 1, 2);
  EXPECT_PRED3(sum_is, 1, 2, 3);
  EXPECT_PRED4(all_positive, 1, 2, 3, 4);
  EXPECT_PRED5(ascending, 1, 2, 3, 4, 5);
  ASSERT_PRED1(is_even, 0);
  EXPECT_PRED_FORMAT2(is_multiple, 9, 3);
}

TEST(Predicates, pred1_fails) {
  const int odd = 5;
  EXPECT_PRED1(is_even, odd);
}

TEST(Predicates, pred3_fails) {
  ASSERT_PRED3(sum_is, 1, 2, 4);
}

TEST(Predicates, pred_format_fails) {
  EXPECT_PRED_FORMAT2(is_multiple, 10, 3);
}

TEST(Explicit, succeed_passes) {
  SUCCEED() << "fine";
}

TEST(Explicit, fail_fails) {
  FAIL() << "on purpose";
}

// Neither failure ends the test, so both are recorded and the line is printed. The second is
// reported at the file and line given to it, not at this place.
TEST(Explicit, add_failure_goes_on_fails) {
  ADD_FAILURE() << "first";
  ADD_FAILURE_AT("elsewhere.cc", 12) << "second";
  std::printf("still running\n");
}

// The trace lives until the end of its iteration. Row 0 passes, and the failure for row 1 carries
// only "row 1".
TEST(Traces, scoped_trace_fails) {
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(testing::Message() << "row " << row);
    EXPECT_EQ(row, 0);
  }
}

// The failure belongs to the running test though it arose in the helper, so HasFatalFailure is
// true here and the test still counts as failed.
TEST(FatalFailures, in_a_helper_return_from_it_fails) {
  check_in_helper(-1);
  EXPECT_TRUE(HasFatalFailure());
  std::printf("the test goes on after the helper\n");
}

TEST(FatalFailures, no_fatal_failure_holds) {
  EXPECT_NO_FATAL_FAILURE(check_in_helper(1));
  ASSERT_NO_FATAL_FAILURE(check_in_helper(2));
  EXPECT_FALSE(HasFailure());
}

// 0 > 0 is false, so the helper fails fatally and the macro returns from this test before the next
// line.
TEST(FatalFailures, assert_no_fatal_failure_fails) {
  ASSERT_NO_FATAL_FAILURE(check_in_helper(0));
  ADD_FAILURE() << "not reached";
}

TEST(FatalFailures, has_failure_after_add_failure_fails) {
  EXPECT_FALSE(HasFailure());
  ADD_FAILURE() << "one";
  EXPECT_TRUE(HasNonfatalFailure());
  EXPECT_FALSE(HasFatalFailure());
}

TEST(Messages, message_builds_text) {
  testing::Message message;
  message << "n = " << 3 << ", ok = " << true;
  EXPECT_EQ(message.GetString(), "n = 3, ok = true");
  // Strings are printed quoted and escaped, and a char, two lines down, with its decimal and
  // hexadecimal codes.
  EXPECT_EQ(testing::PrintToString(std::string("a\"b")), "\"a\\\"b\"");
  EXPECT_EQ(testing::PrintToString(std::vector<int>{1, 2, 3}), "{ 1, 2, 3 }");
  EXPECT_EQ(testing::PrintToString(std::map<int, char>{{1, 'a'}}), "{ (1, 'a' (97, 0x61)) }");
  EXPECT_EQ(testing::PrintToString(Point{3, 4}), "Point(3, 4)");
}

namespace {

void fails_fatally() {
  FAIL() << "deliberately";
}
void fails_softly() {
  ADD_FAILURE() << "softly";
}

}  // namespace

// The Spi macros intercept what the statement reports and require exactly one failure of the right
// kind containing the text. The intercepted failures never reach this test, so HasFailure stays
// false.
TEST(Spi, expected_failures_hold) {
  EXPECT_FATAL_FAILURE(fails_fatally(), "deliberately");
  EXPECT_NONFATAL_FAILURE(fails_softly(), "softly");
  EXPECT_FALSE(HasFailure());
}

// SUCCEED records no failure, so the count is zero where one is required.
TEST(Spi, missing_failure_fails) {
  EXPECT_NONFATAL_FAILURE(SUCCEED(), "anything");
}
