// The assertion macros: what passes, the exact message of what fails, where it is recorded, and
// the non-fatal checks that report, count and go on.
#include "report/assert.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace errors {
// Runs each assertion macro inside a small lambda and compares the text of its failure with an
// exact expected string. The fixture installs a hook that appends what is reported to a shared
// vector; raised_by runs a check, catches the Failure and compares it with that vector, message_of
// keeps only the text, and expect_cases runs tables of such checks. Expectations go on without
// raising, so their tests read the vector and the thread's failure count directly. The last test
// works without the fixture and collects the whole standard report in a string.
struct Custom {};
}  // namespace errors

namespace {

using report::failure::Failure;
using report::failure::RaisedFailure;
using report::failure::SourceLocation;

// What the failure hook saw; the hook is replaced for each test and put back after it.
struct Report {
  // Empty when the payload carries no text, so such a failure looks the same here as one with an
  // empty message.
  std::string message;
  SourceLocation location;
};

// Shared by the hook and the tests and written without a lock. A test that fails a check on a
// second thread must join that thread before it reads or adds entries here.
std::vector<Report> reports;

// Copies the text into a string of its own, so the record stays readable after the failure object
// is gone.
void recording_hook(const RaisedFailure& failure) {
  reports.push_back(
      {std::string(report::failure::payload_text(failure.payload).value_or("")), failure.location});
}

class Assertions : public ::testing::Test {
 protected:
  // Starts each test with an empty record and a failure count of zero, which the exact sizes and
  // counts compared later depend on.
  void SetUp() override {
    reports.clear();
    previous_ = report::failure::set_failure_hook(&recording_hook);
    // Called for its side effect: taking the count also resets it to zero for this thread. The
    // returned leftover is of no interest.
    report::failure::take_expectation_failures();
  }
  // Puts back the hook that SetUp received from set_failure_hook. ExpectationReport runs outside
  // this fixture and reads the standard report, so it depends on this.
  void TearDown() override { report::failure::set_failure_hook(previous_); }

 private:
  report::failure::FailureHook previous_ = nullptr;
};

// The failure the check raised, if it raised one. A raised failure is reported exactly once,
// before it propagates, with the message and location it carries.
std::optional<Report> raised_by(const std::function<void()>& check) {
  // The rows of one table all append to the same vector, which is cleared only in SetUp, so the
  // check is judged by the growth and not by the total size.
  const std::size_t before = reports.size();
  // Only a Failure is caught. Any other exception leaves this function, skips the remaining rows
  // of a table and fails the test.
  try {
    check();
  } catch (const Failure& failure) {
    const Report raised{std::string(report::failure::payload_text(failure.payload()).value_or("")),
                        failure.location()};
    EXPECT_EQ(reports.size(), before + 1);
    // EXPECT_EQ goes on after a mismatch, and back() on an empty vector is undefined, so the entry
    // is read only once its presence is certain.
    if (reports.size() == before + 1) {
      EXPECT_EQ(reports.back().message, raised.message);
      EXPECT_EQ(reports.back().location.line, raised.location.line);
    }
    return raised;
  }
  // Reached when nothing was raised. An expectation macro that failed inside a table row would be
  // caught here, since it reports without raising.
  EXPECT_EQ(reports.size(), before) << "reported without raising";
  return std::nullopt;
}

// Keeps only the text, with nullopt for a check that passed, which stays distinct from a failure
// whose text is empty. Going through raised_by gives every table row the check for exactly one
// report as well.
std::optional<std::string> message_of(const std::function<void()>& check) {
  auto raised = raised_by(check);
  return raised ? std::optional(raised->message) : std::nullopt;
}

// One table row. The check is a std::function, so lambdas without captures and lambdas that refer
// to a test's locals fit the same table.
struct Case {
  const char* name;
  std::function<void()> check;
  std::optional<std::string> message;  // none: the check passes
};

// Compares with the non-fatal EXPECT_EQ, so one wrong row does not hide the rows after it; the
// name in the output tells which row it was.
void expect_cases(std::initializer_list<Case> cases) {
  for (const Case& c : cases)
    EXPECT_EQ(message_of(c.check), c.message) << c.name;
}

// The headline names the operands left and right and never quotes their source; the values follow
// below, so 2 + 2 appears as 4. The rows also fix how values are printed: strings and characters
// in quotes, 2.0 with its decimal, an optional as Some(3) or None. Running lt and gt on equal
// values pins down that both are strict, while le and ge accept equality.
TEST_F(Assertions, ComparisonsPassOrShowBothValues) {
  expect_cases({
      {"eq", [] { TR_ASSERT_EQ(2 + 2, 4); }, std::nullopt},
      {"eq fails", [] { TR_ASSERT_EQ(2 + 2, 5); },
       "assertion `left == right` failed\n  left: 4\n right: 5"},
      {"eq with message", [] { TR_ASSERT_EQ(1, 2, "the counts differ"); },
       "assertion `left == right` failed: the counts differ\n  left: 1\n right: 2"},
      {"message as std::string", [] { TR_ASSERT_EQ(1, 2, std::string("built")); },
       "assertion `left == right` failed: built\n  left: 1\n right: 2"},
      {"ne", [] { TR_ASSERT_NE(1, 2); }, std::nullopt},
      {"ne fails", [] { TR_ASSERT_NE(std::string("a"), std::string("a")); },
       "assertion `left != right` failed\n  left: \"a\"\n right: \"a\""},
      {"lt", [] { TR_ASSERT_LT(1, 2); }, std::nullopt},
      {"lt fails on equal", [] { TR_ASSERT_LT(2, 2); },
       "assertion `left < right` failed\n  left: 2\n right: 2"},
      {"le", [] { TR_ASSERT_LE(2, 2); }, std::nullopt},
      {"le fails", [] { TR_ASSERT_LE(2.5, 2.0); },
       "assertion `left <= right` failed\n  left: 2.5\n right: 2.0"},
      {"gt", [] { TR_ASSERT_GT(3, 2); }, std::nullopt},
      {"gt fails on equal", [] { TR_ASSERT_GT('a', 'a'); },
       "assertion `left > right` failed\n  left: 'a'\n right: 'a'"},
      {"ge", [] { TR_ASSERT_GE(2, 2); }, std::nullopt},
      {"ge fails", [] { TR_ASSERT_GE(false, true); },
       "assertion `left >= right` failed\n  left: false\n right: true"},
      {"optional", [] { TR_ASSERT_EQ(std::optional<int>(3), std::nullopt); },
       "assertion `left == right` failed\n  left: Some(3)\n right: None"},
      {"legacy assert_equal", [] { assert_equal(std::uint64_t{24}, std::uint64_t{0}); },
       "assertion `left == right` failed\n  left: 24\n right: 0"},
      {"legacy assert_not_equal", [] { assert_not_equal(1, 1, "same"); },
       "assertion `left != right` failed: same\n  left: 1\n right: 1"},
  });
}

// The built-in operators convert a negative int to unsigned first: -1 < 0u is false because -1
// turns into 4294967295. The macros must compare the mathematical values instead, so -1 is less
// than 0u and differs from UINT_MAX.
TEST_F(Assertions, IntegersOfDifferentSignednessCompareByValue) {
  using report::failure::Int128;
  using report::failure::Uint128;
  // The passing rows matter as much as the failing one here. With the usual conversions,
  // std::size_t{0} > -1 would be false and std::int64_t{-1} would equal UINT64_MAX, so these rows
  // would raise.
  expect_cases({
      {"-1 < 0u", [] { TR_ASSERT_LT(-1, 0u); }, std::nullopt},
      {"size_t > -1", [] { TR_ASSERT_GT(std::size_t{0}, -1); }, std::nullopt},
      {"equal values", [] { TR_ASSERT_EQ(std::size_t{3}, 3); }, std::nullopt},
      {"-1 is not UINT_MAX", [] { TR_ASSERT_EQ(-1, UINT_MAX); },
       "assertion `left == right` failed\n  left: -1\n right: 4294967295"},
      {"-1 != UINT64_MAX", [] { TR_ASSERT_NE(std::int64_t{-1}, UINT64_MAX); }, std::nullopt},
      {"128-bit", [] { TR_ASSERT_LT(Int128{-1}, Uint128{0}); }, std::nullopt},
      {"128-bit ge", [] { TR_ASSERT_GE(~Uint128{0}, Int128{-1}); }, std::nullopt},
      {"char against unsigned", [] { TR_ASSERT_EQ(static_cast<char>(-1), 255u); },
       "assertion `left == right` failed\n  left: '\\xff'\n right: 255"},
      {"bool against int", [] { TR_ASSERT_EQ(true, 1); }, std::nullopt},
  });
}

TEST_F(Assertions, CStringsCompareByContent) {
  // The variables are static because the lambdas below capture nothing and may still name objects
  // with static storage.
  static const std::string abc = "abc";
  // "b" lies before "a" in memory, so only their content puts them in order.
  static const char two[] = "b\0a";
  // The array holds b, a zero, a and a final zero, so the start reads as "b" and the address two
  // further on as "a". Comparing addresses would put b first, the reverse of what the rows expect.
  static const char* const b = two;
  static const char* const a = two + 2;
  // Null is a value of its own: it equals another null pointer or nullptr, differs from the empty
  // string and orders before it.
  static const char* const null_text = nullptr;
  // The five elements after the letters are zeros. The row against abc.c_str() passes only if the
  // comparison ends at the first zero and ignores the array's size.
  static const char buffer[8] = "abc";
  static const std::u16string wide = u"x";
  expect_cases({
      {"c_str and literal", [] { TR_ASSERT_EQ(abc.c_str(), "abc"); }, std::nullopt},
      {"legacy assert_equal", [] { assert_equal(abc.c_str(), "abc"); }, std::nullopt},
      {"array and pointer", [] { TR_ASSERT_EQ(buffer, abc.c_str()); }, std::nullopt},
      {"pointer and std::string", [] { TR_ASSERT_EQ(abc.c_str(), abc); }, std::nullopt},
      {"ordered by content", [] { TR_ASSERT_GT(b, a); }, std::nullopt},
      {"less by content fails", [] { TR_ASSERT_LT(b, a); },
       "assertion `left < right` failed\n  left: \"b\"\n right: \"a\""},
      {"differing content", [] { TR_ASSERT_EQ(abc.c_str(), "abd"); },
       "assertion `left == right` failed\n  left: \"abc\"\n right: \"abd\""},
      {"null is no text", [] { TR_ASSERT_EQ(null_text, ""); },
       "assertion `left == right` failed\n  left: nullptr\n right: \"\""},
      {"null equals null", [] { TR_ASSERT_EQ(null_text, static_cast<const char*>(nullptr)); },
       std::nullopt},
      {"null is less", [] { TR_ASSERT_LT(null_text, ""); }, std::nullopt},
      {"against nullptr", [] { TR_ASSERT_EQ(null_text, nullptr); }, std::nullopt},
      {"wide", [] { TR_ASSERT_EQ(wide.c_str(), u"x"); }, std::nullopt},
  });
}

// A long range is cut in the message after 32 elements, so of 40 elements 8 are only counted. The
// difference gets a line of its own because it may lie in the part that is cut off.
TEST_F(Assertions, RangesShowWhereTheyDiffer) {
  std::vector<int> left(40);
  for (int i = 0; i < 40; ++i)
    left[static_cast<std::size_t>(i)] = i;
  std::vector<int> right = left;
  // Index 35 lies beyond the 32 printed elements, so both printed lists look the same and only the
  // last line of the message shows the difference.
  right[35] = -1;
  // Built with the same separator as the message: no comma before element 0, then ", " before each
  // of the others up to 31.
  std::string first_32;
  for (int i = 0; i < 32; ++i)
    first_32 += (i ? ", " : "") + std::to_string(i);
  EXPECT_EQ(message_of([&] { TR_ASSERT_EQ(left, right); }),
            "assertion `left == right` failed\n"
            "  left: [" +
                first_32 +
                ", ... (8 more)]\n"
                " right: [" +
                first_32 +
                ", ... (8 more)]\n"
                " first difference at index 35: left 35, right -1");

  const int one_two_three[] = {1, 2, 3};
  const int one_two_four[] = {1, 2, 4};
  // Holds the same elements as one_two_three at another address, so the first row would fail if
  // the arrays were compared as pointers.
  const int copy[] = {1, 2, 3};
  expect_cases({
      {"arrays by element", [&] { TR_ASSERT_EQ(one_two_three, copy); }, std::nullopt},
      {"arrays differ", [&] { TR_ASSERT_NE(one_two_three, one_two_four); }, std::nullopt},
      {"array against vector",
       [&] {
         // The parentheses are needed: the preprocessor does not treat braces as grouping and
         // would split the macro's arguments at the commas inside them.
         TR_ASSERT_EQ(one_two_three, (std::vector<int>{1, 2, 3}));
       },
       std::nullopt},
      {"arrays and an element", [&] { TR_ASSERT_EQ(one_two_three, one_two_four); },
       "assertion `left == right` failed\n  left: [1, 2, 3]\n right: [1, 2, 4]\n"
       " first difference at index 2: left 3, right 4"},
      {"a prefix",
       [] {
         // The shared elements 1 and 2 are equal, so there is no differing index to name and only
         // the line with the sizes appears.
         TR_ASSERT_EQ((std::vector<int>{1, 2}), (std::vector<int>{1, 2, 3}));
       },
       "assertion `left == right` failed\n  left: [1, 2]\n right: [1, 2, 3]\n"
       " sizes: left 2, right 3"},
      {"sizes and an element",
       [] {
         // Both lines appear here, sizes first and then index 0, where "a" meets "b". The
         // one-element vector needs no parentheses, as it contains no comma.
         TR_ASSERT_EQ(std::vector<std::string>{"a"}, (std::vector<std::string>{"b", "c"}));
       },
       "assertion `left == right` failed\n  left: [\"a\"]\n right: [\"b\", \"c\"]\n"
       " sizes: left 1, right 2\n first difference at index 0: left \"a\", right \"b\""},
      {"unordered: no index",
       [] {
         // Iteration order carries no meaning in an unordered map, so a position would tell the
         // reader nothing and the message ends after the two values.
         TR_ASSERT_EQ((std::unordered_map<int, int>{{1, 2}}),
                      (std::unordered_map<int, int>{{1, 3}}));
       },
       "assertion `left == right` failed\n  left: {1: 2}\n right: {1: 3}"},
      {"not equal shows no difference",
       [] { TR_ASSERT_NE(std::vector<int>{1}, std::vector<int>{1}); },
       "assertion `left != right` failed\n  left: [1]\n right: [1]"},
  });
}

TEST_F(Assertions, NearWithinAToleranceOrUlps) {
  // The difference of two equal infinities is NaN, so the row with tolerance 0.0 passes only if
  // equal values are accepted without looking at the difference.
  static constexpr double inf = std::numeric_limits<double>::infinity();
  // A NaN compares false with everything, so even an infinite tolerance does not make it near, and
  // its distance in ulps is shown as NaN.
  static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // The next double above 1.0, which is exactly one ulp away.
  static const double one_up = std::nextafter(1.0, 2.0);
  // Three more steps up from one_up, so four ulps above 1.0. It passes with a limit of 4 and fails
  // with 3, which shows that the bound itself is included.
  static const double four_up =
      std::nextafter(std::nextafter(std::nextafter(one_up, 2.0), 2.0), 2.0);
  expect_cases({
      {"near", [] { TR_ASSERT_NEAR(1.0, 1.05, 0.1); }, std::nullopt},
      {"near at the bound", [] { TR_ASSERT_NEAR(1.0, 1.5, 0.5); }, std::nullopt},
      {"integers near", [] { TR_ASSERT_NEAR(3, 3.05, 0.1); }, std::nullopt},
      {"equal infinities", [] { TR_ASSERT_NEAR(inf, inf, 0.0); }, std::nullopt},
      {"too far", [] { TR_ASSERT_NEAR(1.0, 1.25, 0.1); },
       "assertion `|left - right| <= tolerance` failed\n"
       "       left: 1.0\n"
       "      right: 1.25\n"
       "  tolerance: 0.1\n"
       " difference: 0.25"},
      {"nan is never near", [] { TR_ASSERT_NEAR(nan, nan, inf, "no number"); },
       "assertion `|left - right| <= tolerance` failed: no number\n"
       "       left: NaN\n"
       "      right: NaN\n"
       "  tolerance: inf\n"
       " difference: NaN"},
      {"ulps", [] { TR_ASSERT_NEAR_ULPS(1.0, one_up, 1); }, std::nullopt},
      {"ulps at the bound", [] { TR_ASSERT_NEAR_ULPS(four_up, 1.0, 4); }, std::nullopt},
      {"zeros", [] { TR_ASSERT_NEAR_ULPS(0.0, -0.0, 0); }, std::nullopt},
      {"float ulps", [] { TR_ASSERT_NEAR_ULPS(1.0f, std::nextafter(1.0f, 2.0f), 1); },
       std::nullopt},
      {"across zero",
       [] {
         // Both zeros count as one point: one step leads from the negative smallest value to zero
         // and one more to the positive one, so the distance is 2 and exceeds the limit of 1.
         TR_ASSERT_NEAR_ULPS(-std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::denorm_min(), 1);
       },
       "assertion `ulps(left, right) <= max_ulps` failed\n"
       "     left: -5e-324\n"
       "    right: 5e-324\n"
       " max_ulps: 1\n"
       "     ulps: 2"},
      {"too many ulps", [] { TR_ASSERT_NEAR_ULPS(1.0, four_up, 3); },
       "assertion `ulps(left, right) <= max_ulps` failed\n"
       "     left: 1.0\n"
       "    right: 1.0000000000000009\n"
       " max_ulps: 3\n"
       "     ulps: 4"},
      {"nan ulps", [] { TR_ASSERT_NEAR_ULPS(nan, 1.0, 1000); },
       "assertion `ulps(left, right) <= max_ulps` failed\n"
       "     left: NaN\n"
       "    right: 1.0\n"
       " max_ulps: 1000\n"
       "     ulps: NaN"},
  });
}

// The text ends in a line break so that the rows can show it is printed escaped, as \n inside the
// quotes, and does not break the message.
[[noreturn]] void throw_runtime_error() {
  throw std::runtime_error("boom\n");
}

// Building a string from a null what() is undefined, so the report must test the pointer first; it
// then names the type and says that what() was null.
struct NullWhat : std::exception {
  const char* what() const noexcept override { return nullptr; }
};

// The headline quotes the statement and the expected type as written in the source, and the line
// below describes what came out. An exception adds its text, a thrown C string its content, and an
// int only its type. at(1) on the empty vector throws std::out_of_range, which passes as
// std::logic_error because it derives from it.
TEST_F(Assertions, ThrowsAndNoThrowShowWhatWasThrown) {
  static std::vector<int> empty;
  expect_cases({
      {"throws", [] { TR_ASSERT_THROWS(throw_runtime_error(), std::runtime_error); }, std::nullopt},
      {"a derived type", [] { TR_ASSERT_THROWS(static_cast<void>(empty.at(1)), std::logic_error); },
       std::nullopt},
      {"any type", [] { TR_ASSERT_THROWS(throw 7, int); }, std::nullopt},
      {"nothing thrown", [] { TR_ASSERT_THROWS(empty.clear(), std::out_of_range); },
       "assertion `empty.clear() throws std::out_of_range` failed\n thrown: nothing"},
      {"another type",
       [] { TR_ASSERT_THROWS(throw_runtime_error(), std::out_of_range, "wrong error"); },
       "assertion `throw_runtime_error() throws std::out_of_range` failed: wrong error\n"
       " thrown: std::runtime_error: \"boom\\n\""},
      {"not an exception", [] { TR_ASSERT_THROWS(throw errors::Custom{}, std::exception); },
       "assertion `throw errors::Custom{} throws std::exception` failed\n thrown: errors::Custom"},
      {"a C string", [] { TR_ASSERT_THROWS(throw "text", std::exception); },
       "assertion `throw \"text\" throws std::exception` failed\n thrown: char const*: \"text\""},
      {"no throw", [] { TR_ASSERT_NO_THROW(empty.clear()); }, std::nullopt},
      {"no throw fails", [] { TR_ASSERT_NO_THROW(throw_runtime_error()); },
       "assertion `throw_runtime_error() does not throw` failed\n"
       " thrown: std::runtime_error: \"boom\\n\""},
      {"no throw, an int", [] { TR_ASSERT_NO_THROW(throw 7, "quiet"); },
       "assertion `throw 7 does not throw` failed: quiet\n thrown: int"},
      {"a null what()", [] { TR_ASSERT_NO_THROW(throw NullWhat()); },
       "assertion `throw NullWhat() does not throw` failed\n"
       " thrown: (anonymous namespace)::NullWhat with a null what()"},
  });
}

// A failed assertion is itself raised as an exception. The outer macro must let it through instead
// of taking it for the exception it asks about; otherwise TR_ASSERT_THROWS with std::exception
// could pass on a failed check. Going through message_of also proves that the failure is reported
// once, without a second message from the outer macro.
TEST_F(Assertions, AFailureInsideTheStatementKeepsItsOwnMessage) {
  const std::string inner = "assertion `left == right` failed\n  left: 1\n right: 2";
  EXPECT_EQ(message_of([] { TR_ASSERT_THROWS(TR_ASSERT_EQ(1, 2), std::exception); }), inner);
  EXPECT_EQ(message_of([] { TR_ASSERT_NO_THROW(TR_ASSERT_EQ(1, 2)); }), inner);
  EXPECT_EQ(message_of([] { TR_EXPECT_NO_THROW(TR_ASSERT_EQ(1, 2)); }), inner);
  // The inner failure is raised even out of TR_EXPECT_NO_THROW, so nothing is recorded as an
  // expectation.
  EXPECT_EQ(report::failure::take_expectation_failures(), 0u);
}

// For a plain condition the message quotes the source text, as there are no two values to show.
// The last rows separate two cases that look alike: an empty string_view is contained in any text,
// while a null C string contains nothing, not even the empty string.
TEST_F(Assertions, ConditionsAndContainedTexts) {
  static const std::vector<int> values = {1};
  static const char* const null_text = nullptr;
  expect_cases({
      {"condition", [] { TR_ASSERT(!values.empty()); }, std::nullopt},
      {"condition fails", [] { TR_ASSERT(values.size() == 2); },
       "assertion failed: values.size() == 2"},
      {"condition with message", [] { TR_ASSERT(values.empty(), "should be empty"); },
       "assertion failed: values.empty(): should be empty"},
      {"optional as condition", [] { TR_ASSERT(std::optional<int>()); },
       "assertion failed: std::optional<int>()"},
      {"contains", [] { TR_ASSERT_CONTAINS(std::string("hello world"), "o w"); }, std::nullopt},
      {"contains empty", [] { TR_ASSERT_CONTAINS("hello", std::string_view()); }, std::nullopt},
      {"contains fails", [] { TR_ASSERT_CONTAINS("hello", std::string("xyz")); },
       "assertion `text contains part` failed\n text: \"hello\"\n part: \"xyz\""},
      {"null contains nothing", [] { TR_ASSERT_CONTAINS(null_text, ""); },
       "assertion `text contains part` failed\n text: nullptr\n part: \"\""},
  });
}

TEST_F(Assertions, OperandsOnceMessagesOnlyOnFailure) {
  int evaluated = 0;
  int messages = 0;
  // Counts its own calls, so a message that is built although the check passes becomes visible.
  auto message = [&] {
    ++messages;
    return "built";
  };
  // The three passing checks see evaluated as 1, 2 and 3 in turn. An operand evaluated twice would
  // upset these values or the total below.
  TR_ASSERT_EQ(++evaluated, 1, message());
  TR_EXPECT_NEAR(++evaluated, 2.0, 0.0, message());
  TR_ASSERT(++evaluated == 3, message());
  EXPECT_EQ(evaluated, 3);
  EXPECT_EQ(messages, 0);
  // Fails with 4 against 0 and goes on. Printing the left value must not run ++evaluated again, or
  // the count would reach 5.
  TR_EXPECT_EQ(++evaluated, 0, message());
  EXPECT_EQ(evaluated, 4);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(report::failure::take_expectation_failures(), 1u);
}

TEST_F(Assertions, RecordTheirOwnPosition) {
  // Every check stands at the start of its line inside the lambda, in this column. (Clang names
  // the end of the macro invocation; the macros count back from there to its start.)
  struct Located {
    const char* name;
    std::function<void()> check;
    // Taken from __LINE__ in the same row as the macro, so a row must stay on one line.
    std::uint32_t line;
  };
  const Located cases[] = {
      {"TR_ASSERT", [] { TR_ASSERT(false); }, __LINE__},
      {"TR_ASSERT_EQ", [] { TR_ASSERT_EQ(1, 2); }, __LINE__},
      {"TR_ASSERT_GE", [] { TR_ASSERT_GE(1, 2); }, __LINE__},
      {"TR_ASSERT_NEAR", [] { TR_ASSERT_NEAR(1, 2, 0); }, __LINE__},
      {"TR_ASSERT_NEAR_ULPS", [] { TR_ASSERT_NEAR_ULPS(1.0, 2.0, 0); }, __LINE__},
      {"TR_ASSERT_THROWS", [] { TR_ASSERT_THROWS(static_cast<void>(0), int); }, __LINE__},
      {"TR_ASSERT_NO_THROW", [] { TR_ASSERT_NO_THROW(throw 1); }, __LINE__},
      {"TR_ASSERT_CONTAINS", [] { TR_ASSERT_CONTAINS("a", "b"); }, __LINE__},
      {"assert_equal", [] { assert_equal(1, 2); }, __LINE__},
  };
  for (const Located& c : cases) {
    const auto raised = raised_by(c.check);
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(raised) << c.name;
    EXPECT_EQ(raised->location.file, std::string_view(__FILE__)) << c.name;
    EXPECT_EQ(raised->location.line, c.line) << c.name;
    // Six blanks and `{"NAME", [] { ` precede the macro in each row.
    const std::uint32_t start = 17 + static_cast<std::uint32_t>(std::strlen(c.name));
    // For TR_ASSERT, 9 letters long, 25 characters precede the macro, so it starts in column 26,
    // which is 17 + 9. Reindenting or rewrapping the rows changes this sum.
    EXPECT_EQ(raised->location.column, start) << c.name;
  }
}

TEST_F(Assertions, ExpectationsReportCountAndGoOn) {
  bool went_on = false;
  // The line of the first check in the lambda. Lines added between the checks require new offsets
  // in the array further down.
  const std::uint32_t line = __LINE__ + 2;
  auto body = [&] {
    // Of the six checks the second and the fifth pass. The other four fail, at line, line + 2,
    // line + 3 and line + 5.
    TR_EXPECT_EQ(1, 2);
    TR_EXPECT(true);
    TR_EXPECT_LT(2, 1, "order");
    TR_EXPECT_THROWS(static_cast<void>(0), std::exception);
    TR_EXPECT_CONTAINS("abc", "b");
    TR_EXPECT_NEAR_ULPS(1.0f, 1.5f, 1);
    went_on = true;
  };
  body();
  EXPECT_TRUE(went_on);
  // Fatal, because the entries are indexed below.
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].message, "assertion `left == right` failed\n  left: 1\n right: 2");
  EXPECT_EQ(reports[1].message, "assertion `left < right` failed: order\n  left: 2\n right: 1");
  EXPECT_EQ(reports[2].message,
            "assertion `static_cast<void>(0) throws std::exception` failed\n thrown: nothing");
  // Compares only the headline, so the distance between 1.0f and 1.5f need not be spelled out.
  EXPECT_TRUE(reports[3].message.starts_with("assertion `ulps(left, right) <= max_ulps` failed"));
  const std::uint32_t lines[] = {line, line + 2, line + 3, line + 5};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(reports[i].location.file, std::string_view(__FILE__));
    EXPECT_EQ(reports[i].location.line, lines[i]) << i;
  }
  EXPECT_EQ(report::failure::take_expectation_failures(), 4u);
  // The first call has already taken all four failures and reset the count.
  EXPECT_EQ(report::failure::take_expectation_failures(), 0u);
}

// The hook serves both threads while each thread keeps a count of its own. The main thread fails
// its check before the other starts and then joins it, so the two never write to reports at once.
TEST_F(Assertions, ExpectationsAreCountedPerThread) {
  TR_EXPECT_EQ(1, 2);
  // A value that no correct run produces, so a thread that fails to store its count is noticed.
  std::uint32_t other = 99;
  std::thread([&] {
    TR_EXPECT_EQ(3, 4);
    TR_EXPECT_EQ(5, 6);
    // Has to run on this thread, since the main thread's call sees only its own count.
    other = report::failure::take_expectation_failures();
  }).join();
  EXPECT_EQ(other, 2u);
  EXPECT_EQ(report::failure::take_expectation_failures(), 1u);
}

// The whole report of a failed expectation, through the standard report: the same text as a
// raised failure's, and nothing left in progress that would turn later reports into full
// backtraces.
std::string written;
// Appends, so the result is complete even if a report arrives in several pieces.
void write_into_string(std::string_view text) {
  written += text;
}
// Passes the length explicitly, as a string_view need not end in a zero.
void write_to_stderr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

// The report with its column replaced by C and without the one-time note.
std::string without_column_and_note(std::string text) {
  const std::string note =
      "note: run with `TEST_BACKTRACE=1` environment variable to display a backtrace\n";
  if (const auto at = text.find(note); at != std::string::npos)
    text.erase(at, note.size());
  // The first colon before a line break ends the location, and the one before it starts the
  // column. In "a.cpp:12:7:\n" these are at 10 and 8, so the 7 at position 9 is replaced and
  // "a.cpp:12:C:\n" results.
  const auto colon = text.find(":\n");
  const auto column = text.rfind(':', colon - 1) + 1;
  // Without a match rfind returns npos, and adding 1 wraps it to 0, so a column of 0 means no
  // earlier colon. The text then stays as it is.
  if (colon != std::string::npos && column != 0)
    text.replace(column, colon - column, "C");
  return text;
}

TEST(ExpectationReport, ReadsLikeARaisedFailureAndLeavesNothingInProgress) {
  // Must come before the mode is read in the next line. A backtrace would add lines that the exact
  // comparison below does not expect.
  setenv("TEST_BACKTRACE", "0", 1);
  if (report::failure::trace_mode() != report::failure::TraceMode::Off)
    GTEST_SKIP() << "the backtrace mode was fixed before this test";
  report::failure::set_report_output(&write_into_string);
  const std::string start = "thread '" + std::string(report::failure::current_thread_name()) +
                            "' panicked at " + __FILE__ + ":";
  const std::string message = ":C:\nassertion `left == right` failed\n  left: 1\n right: 2\n";

  written.clear();
  const std::uint32_t expect_line = __LINE__ + 1;
  TR_EXPECT_EQ(1, 2);
  EXPECT_EQ(without_column_and_note(written), start + std::to_string(expect_line) + message);

  written.clear();
  std::uint32_t raise_line = 0;
  try {
    // Set before the macro raises, because nothing after it in the block runs; the variable lives
    // outside the block to be readable afterwards.
    raise_line = __LINE__ + 1;
    TR_ASSERT_EQ(1, 2);
  } catch (const Failure&) {
  }
  // This report follows the recorded one on purpose: anything the expectation left in progress
  // would show up here as additional text.
  EXPECT_EQ(without_column_and_note(written), start + std::to_string(raise_line) + message);

  // Later reports go to stderr again instead of growing the string.
  report::failure::set_report_output(&write_to_stderr);
  // Only the expectation counts; the raised assertion does not. No fixture resets the count here,
  // so earlier tests on this thread must have left it at zero.
  EXPECT_EQ(report::failure::take_expectation_failures(), 1u);
}

}  // namespace
