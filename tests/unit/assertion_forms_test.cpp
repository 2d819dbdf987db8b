// The assertion forms beyond the plain comparisons: streamed messages, exception texts,
// relative tolerances and approx values, whole expressions, matchers, and failure context.
// Each case gives every message the check reported, raised or recorded; none when it passed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iomanip>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runner/testing.h"

namespace {

using report::failure::Failure;
using report::failure::RaisedFailure;
namespace m = runner::matchers;

// Runs assertion macros and matchers in small lambdas and compares everything they report with the
// expected text, letter for letter. The fixture's hook appends each message to this shared vector.
// outcome_of empties it, runs one check, notes whether a Failure came out and takes the thread's
// count of recorded failures; expect_cases compares the messages for a table of rows. Tests that
// use the macros directly must read the vector before they call outcome_of again. The vector has
// no lock, so a second thread must be joined before the test goes on.
std::vector<std::string> reports;

// Keeps only a copy of the text; a payload without text becomes an empty string, so the number of
// entries still equals the number of reports.
void recording_hook(const RaisedFailure& failure) {
  reports.emplace_back(report::failure::payload_text(failure.payload).value_or(""));
}

// Keeps the recording hook in place for the length of one test. The hook that was there before is
// held in the fixture and returns in TearDown.
class Forms : public ::testing::Test {
 protected:
  void SetUp() override {
    reports.clear();
    previous_ = report::failure::set_failure_hook(&recording_hook);
    // Resets the count by taking it. outcome_of does not do so before its check, so the first call
    // in a test relies on this line.
    report::failure::take_expectation_failures();
  }
  void TearDown() override { report::failure::set_failure_hook(previous_); }

 private:
  report::failure::FailureHook previous_ = nullptr;
};

// What one check did. A failed assertion is raised and leaves the count at 0, a failed expectation
// only adds to the count, and a longer body can do both: record several failures and then raise.
struct Outcome {
  std::vector<std::string> reported;
  bool raised = false;
  std::uint32_t recorded = 0;
};

// Catches only Failure, so any other exception that a check lets out ends the whole test. Messages
// reported before a raise are kept along with the raised one.
Outcome outcome_of(const std::function<void()>& check) {
  reports.clear();
  Outcome outcome;
  try {
    check();
  } catch (const Failure&) {
    outcome.raised = true;
  }
  // Taking the count also resets it, which gives the next call a start at zero.
  outcome.recorded = report::failure::take_expectation_failures();
  // A copy, since the next call clears the shared vector.
  outcome.reported = reports;
  return outcome;
}

// One table row. Empty braces for the reported texts mean that the check must pass without any
// report.
struct Case {
  const char* name;
  std::function<void()> check;
  std::vector<std::string> reported;
};

// Compares the messages only, not whether the failure was raised or recorded, so assertions and
// expectations can share one table.
void expect_cases(std::initializer_list<Case> cases) {
  for (const Case& c : cases)
    EXPECT_EQ(outcome_of(c.check).reported, c.reported) << c.name;
}

// The complete failure text of comparing 1 with 2, used where a report must have no message, or
// where context follows it.
const std::string eq_1_2 = "assertion `left == right` failed\n  left: 1\n right: 2";
// Ends right after the colon; each row adds its message and then the lines with the values.
const std::string with_message = "assertion `left == right` failed: ";

// ---- Streamed messages ----

TEST_F(Forms, MessagesStreamIntoEveryAssertion) {
  // Streaming a null char pointer into a standard ostream is undefined. The row below expects the
  // macros to print the word nullptr instead.
  static const char* const null_text = nullptr;
  // Trailing text and streamed parts are joined with nothing in between, so "counts, " and "row 3"
  // read as one sentence. Manipulators act as on any stream: std::hex turns 255 into ff, and
  // std::setw(3) pads the 7 with two blanks, which gives three blanks together with the streamed
  // one. Streaming an empty text must not leave a bare colon behind the headline.
  expect_cases({
      {"streamed",
       [] { TR_EXPECT_EQ(1, 2) << "row " << 3; },
       {with_message + "row 3\n  left: 1\n right: 2"}},
      {"after the trailing text",
       [] { TR_ASSERT_EQ(1, 2, "counts, ") << "row " << 3; },
       {with_message + "counts, row 3\n  left: 1\n right: 2"}},
      {"manipulators hold",
       [] { TR_EXPECT_EQ(1, 2) << std::hex << 255 << ' ' << std::setw(3) << 7; },
       {with_message + "ff   7\n  left: 1\n right: 2"}},
      {"a null C string",
       [] { TR_EXPECT_EQ(1, 2) << null_text; },
       {with_message + "nullptr\n  left: 1\n right: 2"}},
      {"nothing streamed is no message", [] { TR_EXPECT_EQ(1, 2) << ""; }, {eq_1_2}},
      {"condition", [] { TR_ASSERT(1 > 2) << "why " << 1; }, {"assertion failed: 1 > 2: why 1"}},
      {"fail", [] { TR_FAIL("stopped at ") << 4; }, {"stopped at 4"}},
      {"near",
       [] { TR_EXPECT_NEAR(1.0, 2.0, 0.5) << "x"; },
       {"assertion `|left - right| <= tolerance` failed: x\n       left: 1.0\n      right: 2.0\n"
        "  tolerance: 0.5\n difference: 1.0"}},
      {"throws",
       [] { TR_EXPECT_THROWS(static_cast<void>(0), std::exception) << "x"; },
       {"assertion `static_cast<void>(0) throws std::exception` failed: x\n thrown: nothing"}},
      {"no throw",
       [] { TR_EXPECT_NO_THROW(throw 1) << "x"; },
       {"assertion `throw 1 does not throw` failed: x\n thrown: int"}},
      {"contains",
       [] { TR_EXPECT_CONTAINS("ab", "c") << "x"; },
       {"assertion `text contains part` failed: x\n text: \"ab\"\n part: \"c\""}},
      {"check",
       [] { TR_CHECK(1 == 2) << "x"; },
       {"assertion `1 == 2` failed: x\n  left: 1\n right: 2"}},
      {"that",
       [] { TR_EXPECT_THAT(1, m::equals(2)) << "x"; },
       {"assertion `value matches matcher` failed: x\n    value: 1\n expected: equals 2"}},
  });
}

TEST_F(Forms, StreamedTextIsEvaluatedOnlyOnFailureAndBeforeTheRaise) {
  int built = 0;
  // Counts how often streamed text is built, which the passing checks below must not cause at all.
  auto part = [&built] {
    ++built;
    return "part";
  };
  // Four checks that pass, each with a streamed call. Were the operands of the stream evaluated
  // regardless, built would be 4 afterwards.
  TR_ASSERT_EQ(1, 1) << part();
  TR_REQUIRE(true) << part();
  TR_EXPECT_THAT(1, m::equals(1)) << part();
  TR_ASSERT_THROWS(throw 1, int) << part();
  EXPECT_EQ(built, 0);
  // The message already contains the streamed part when the failure is raised, so the raise has to
  // wait until the whole stream expression is done.
  const Outcome raised = outcome_of([&] { TR_ASSERT_EQ(1, 2) << part(); });
  EXPECT_TRUE(raised.raised);
  EXPECT_EQ(raised.reported, std::vector<std::string>{with_message + "part\n  left: 1\n right: 2"});
  EXPECT_EQ(built, 1);
  // The same statement form for an expectation: it is recorded once and does not raise.
  const Outcome recorded = outcome_of([&] { TR_EXPECT(false) << part(); });
  EXPECT_FALSE(recorded.raised);
  EXPECT_EQ(recorded.recorded, 1u);
}

TEST_F(Forms, AnAssertionUnderAnIfWithoutBracesKeepsItsElse) {
  bool in_else = false;
  const bool no = false;
  // The else must belong to this if. Should the macro expand to an if that is still open, the else
  // would attach to that one, the whole statement would be skipped and in_else would stay false.
  if (no)
    TR_ASSERT(false) << "never";
  else
    in_else = true;
  EXPECT_TRUE(in_else);
  // Tries the macros in both branches. With i at 0 and 1 the first branch never runs, and the
  // check in the else passes both times, so nothing may be reported.
  for (int i = 0; i < 2; ++i)
    if (i == 5)
      TR_EXPECT_EQ(i, 5) << i;
    else
      TR_CHECK(i < 2);
  EXPECT_TRUE(reports.empty());
}

// ---- Exceptions ----

[[noreturn]] void throw_out_of_range() {
  // The rows below rely on this exact text for whole, partial and pattern comparisons.
  throw std::out_of_range("index 4 past 3");
}

TEST_F(Forms, ExceptionsOfAnyTypeOrWithAGivenText) {
  static std::vector<int> empty;
  // Common ending of the failures in which this exception arrived but its type or text did not
  // fit.
  const std::string thrown = " thrown: std::out_of_range: \"index 4 past 3\"";
  // The expected type may be written as a reference, const or volatile, and the message repeats it
  // as written. The text forms differ in strictness: MESSAGE wants the whole text, so "index 4"
  // fails, while CONTAINS accepts a part such as "4 past". If the type is wrong or nothing is
  // thrown, the headline still names the expected text.
  expect_cases({
      {"any throw", [] { TR_ASSERT_ANY_THROW(throw 7); }, {}},
      {"any throw fails",
       [] { TR_EXPECT_ANY_THROW(empty.clear()); },
       {"assertion `empty.clear() throws` failed\n thrown: nothing"}},
      {"a reference type", [] { TR_ASSERT_THROWS(throw_out_of_range(), std::out_of_range&); }, {}},
      {"a const base reference",
       [] { TR_ASSERT_THROWS(throw_out_of_range(), const std::exception&); },
       {}},
      {"volatile", [] { TR_ASSERT_THROWS(throw 1, volatile int); }, {}},
      {"a reference type not thrown",
       [] { TR_EXPECT_THROWS(throw 1, const std::exception&); },
       {"assertion `throw 1 throws const std::exception&` failed\n thrown: int"}},
      {"message",
       [] { TR_ASSERT_THROWS_MESSAGE(throw_out_of_range(), std::out_of_range, "index 4 past 3"); },
       {}},
      {"message differs",
       [] { TR_EXPECT_THROWS_MESSAGE(throw_out_of_range(), std::logic_error&, "index 4"); },
       {"assertion `throw_out_of_range() throws std::logic_error& with message \"index 4\"` "
        "failed\n" +
        thrown}},
      {"contains",
       [] { TR_ASSERT_THROWS_CONTAINS(throw_out_of_range(), std::exception, "4 past"); },
       {}},
      {"contains fails",
       [] { TR_EXPECT_THROWS_CONTAINS(throw_out_of_range(), std::exception, "5 past"); },
       {"assertion `throw_out_of_range() throws std::exception with message containing \"5 "
        "past\"` failed\n" +
        thrown}},
      {"another type",
       [] { TR_EXPECT_THROWS_CONTAINS(throw 1, std::exception, "x"); },
       {"assertion `throw 1 throws std::exception with message containing \"x\"` failed\n"
        " thrown: int"}},
      {"nothing thrown",
       [] { TR_EXPECT_THROWS_MESSAGE(empty.clear(), std::exception, "x"); },
       {"assertion `empty.clear() throws std::exception with message \"x\"` failed\n"
        " thrown: nothing"}},
      {"matches the whole text",
       [] {
         // The pattern has to cover the whole text. Without the second half it matches only "index
         // 4" and leaves " past 3" over, as the next row shows.
         TR_ASSERT_THROWS_MATCHES(throw_out_of_range(), std::out_of_range,
                                  "index [0-9]+ past [0-9]+");
       },
       {}},
      {"a part does not match",
       [] { TR_EXPECT_THROWS_MATCHES(throw_out_of_range(), std::out_of_range, "index [0-9]+"); },
       {"assertion `throw_out_of_range() throws std::out_of_range with message matching "
        "\"index [0-9]+\"` failed\n" +
        thrown}},
      {"with a matcher",
       [] {
         // Hands the exception's text to a matcher, so any condition on a text can be used.
         TR_ASSERT_THROWS_WITH(throw_out_of_range(), std::out_of_range, m::ends_with("past 3"));
       },
       {}},
      {"with a matcher fails",
       [] {
         // On failure the headline quotes the matcher's source, m::starts_with("key"), and not its
         // description.
         TR_EXPECT_THROWS_WITH(throw_out_of_range(), std::out_of_range, m::starts_with("key"));
       },
       {"assertion `throw_out_of_range() throws std::out_of_range with message that "
        "m::starts_with(\"key\")` failed\n" +
        thrown}},
  });
}

// The statement does throw, but what it throws is a failed assertion. That must not satisfy the
// outer check: it travels on as a raised failure, reported once with its own text.
TEST_F(Forms, AFailureInsideAnyThrowGoesOnEndingTheTest) {
  const Outcome outcome = outcome_of([] { TR_EXPECT_ANY_THROW(TR_ASSERT_EQ(1, 2)); });
  EXPECT_TRUE(outcome.raised);
  EXPECT_EQ(outcome.reported, std::vector<std::string>{eq_1_2});
  // The outer expectation adds nothing to the count, because the failure was raised and not
  // recorded.
  EXPECT_EQ(outcome.recorded, 0u);
}

// ---- Floating point ----

TEST_F(Forms, RelativeToleranceAndApproxValues) {
  // Stays unequal under any allowance: an infinite relative tolerance and an infinite margin both
  // leave it outside.
  static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  static constexpr double inf = std::numeric_limits<double>::infinity();
  // The relative bound scales with the larger value: for 1.0 and 2.0 at 0.5 it is 1.0, just the
  // difference, whereas the smaller value would give 0.5 and fail. For approx the rows place the
  // default epsilon between 1e-6, which passes at 100, and 1e-3, which does not at 1.0. Near zero
  // a relative bound shrinks away, so 1e-20 needs an absolute margin. In the failing row the
  // difference of 0.1 exceeds both the margin of 0.05 and the roughly 0.02 that epsilon allows.
  expect_cases({
      {"relative", [] { TR_ASSERT_NEAR_REL(100.0, 100.9, 0.01); }, {}},
      {"relative to the larger", [] { TR_ASSERT_NEAR_REL(1.0, 2.0, 0.5); }, {}},
      {"equal infinities", [] { TR_ASSERT_NEAR_REL(inf, inf, 0.0); }, {}},
      {"too far",
       [] { TR_EXPECT_NEAR_REL(1.0, 1.1, 0.01); },
       {"assertion `|left - right| <= relative * max(|left|, |right|)` failed\n"
        "       left: 1.0\n      right: 1.1\n   relative: 0.01\n difference: 0.10000000000000009"}},
      {"nan",
       [] { TR_EXPECT_NEAR_REL(nan, 1.0, inf); },
       {"assertion `|left - right| <= relative * max(|left|, |right|)` failed\n"
        "       left: NaN\n      right: 1.0\n   relative: inf\n difference: NaN"}},
      {"approx", [] { TR_CHECK(0.1 + 0.2 == runner::approx(0.3)); }, {}},
      {"approx on the left", [] { TR_CHECK(runner::approx(0.3) == 0.1 + 0.2); }, {}},
      {"approx of an int", [] { TR_CHECK(100 == runner::approx(100.0001)); }, {}},
      {"default epsilon", [] { TR_CHECK(1.0 != runner::approx(1.001)); }, {}},
      {"epsilon", [] { TR_CHECK(1.0 == runner::approx(1.001).epsilon(0.01)); }, {}},
      {"zero needs a margin", [] { TR_CHECK(1e-20 != runner::approx(0.0)); }, {}},
      {"margin", [] { TR_CHECK(1e-20 == runner::approx(0.0).margin(1e-12)); }, {}},
      {"nan is no number", [] { TR_CHECK(nan != runner::approx(nan).margin(inf)); }, {}},
      {"approx fails",
       [] { TR_CHECK(2.0 == runner::approx(2.1).epsilon(0.01).margin(0.05)); },
       {"assertion `2.0 == runner::approx(2.1).epsilon(0.01).margin(0.05)` failed\n"
        "  left: 2.0\n right: approx(2.1).epsilon(0.01).margin(0.05)"}},
      {"approx as matcher values",
       [] {
         // An approx value can stand where a matcher takes a plain value. The sum is not exactly
         // 0.3 in binary, so an exact comparison would fail here.
         TR_ASSERT_THAT((std::vector<double>{0.1 + 0.2}), m::elements_are(runner::approx(0.3)));
       },
       {}},
  });
}

// ---- Whole expressions ----

struct Opaque {
  // The only thing that tells two objects apart, so 1 and 2 make the comparison in the table fail.
  int id = 0;
  // The type can be compared but offers no way to print it, so the message falls back to the name
  // of the type.
  bool operator==(const Opaque&) const = default;
};

// One macro takes the whole expression and finds the operands of the comparison in it. Arithmetic
// and shifts bind tighter than the comparison, so 1 << 2 >= 5 shows 4 on the left. A condition
// without a comparison shows its value, except for a bool, where the value says nothing new. Logic
// with || goes inside parentheses of its own and therefore counts as a single bool.
TEST_F(Forms, ExpressionsShowTheirOperands) {
  static const std::string name = "quillmoss";
  // Serves two rows: compared with 3 it is unequal, and as a condition on its own it is false and
  // shown as None.
  static const std::optional<int> none;
  // Points into name, which is never modified, so it stays valid. The row passes by content, since
  // the literal lies at another address.
  static const char* const c_text = name.c_str();
  expect_cases({
      {"==", [] { TR_CHECK(1 + 1 == 2); }, {}},
      {"== fails",
       [] { TR_CHECK(1 + 1 == 3); },
       {"assertion `1 + 1 == 3` failed\n  left: 2\n right: 3"}},
      {"!= fails",
       [] { TR_CHECK(name != "quillmoss"); },
       {"assertion `name != \"quillmoss\"` failed\n  left: \"quillmoss\"\n right: \"quillmoss\""}},
      {"< fails",
       [] { TR_CHECK(name.size() < 3u); },
       {"assertion `name.size() < 3u` failed\n  left: 9\n right: 3"}},
      {"<= fails",
       [] { TR_CHECK(2.5 <= 2.0); },
       {"assertion `2.5 <= 2.0` failed\n  left: 2.5\n right: 2.0"}},
      {"> fails",
       [] { TR_CHECK('a' > 'b'); },
       {"assertion `'a' > 'b'` failed\n  left: 'a'\n right: 'b'"}},
      {">= fails",
       [] { TR_CHECK(1 << 2 >= 5); },
       {"assertion `1 << 2 >= 5` failed\n  left: 4\n right: 5"}},
      {"mixed signs by value", [] { TR_CHECK(-1 < 0u); }, {}},
      {"C strings by content", [] { TR_CHECK(c_text == "quillmoss"); }, {}},
      {"optional on the right",
       [] { TR_CHECK(3 == none); },
       {"assertion `3 == none` failed\n  left: 3\n right: None"}},
      {"a value", [] { TR_CHECK(none); }, {"assertion `none` failed\n value: None"}},
      {"a bool shows no value",
       [] { TR_CHECK(name.empty()); },
       {"assertion `name.empty()` failed"}},
      {"parenthesised logic",
       [] { TR_CHECK((name.empty() || name.size() > 10)); },
       {"assertion `(name.empty() || name.size() > 10)` failed"}},
      {"a type that cannot be shown",
       [] { TR_CHECK(Opaque{1} == Opaque{2}); },
       {"assertion `Opaque{1} == Opaque{2}` failed\n"
        "  left: <value of type (anonymous namespace)::Opaque>\n"
        " right: <value of type (anonymous namespace)::Opaque>"}},
  });
}

TEST_F(Forms, RequireEndsTheTestCheckGoesOn) {
  int evaluated = 0;
  // The first check sees 1 and fails, the second sees 2 and passes, which it can do only because
  // the first let the lambda go on.
  const Outcome checked = outcome_of([&] {
    TR_CHECK(++evaluated == 2);
    TR_CHECK(++evaluated == 2);
  });
  EXPECT_EQ(evaluated, 2);
  EXPECT_FALSE(checked.raised);
  EXPECT_EQ(checked.recorded, 1u);
  // The operand becomes 3, and 3 < 3 fails. The raise skips the second increment, so evaluated
  // must stay at 3 afterwards.
  const Outcome required = outcome_of([&] {
    TR_REQUIRE(++evaluated < 3);
    ++evaluated;
  });
  EXPECT_EQ(evaluated, 3);
  EXPECT_TRUE(required.raised);
  EXPECT_EQ(required.reported,
            std::vector<std::string>{"assertion `++evaluated < 3` failed\n  left: 3\n right: 3"});
}

// ---- Matchers ----

// A matcher of one's own: what it expects and why a value is not that.
struct IsEven {
  bool matches(int value) const { return value % 2 == 0; }
  // Follows "expected:" in the message and is also built into larger descriptions, as in "(equals
  // 3) or (is even)", so it has to read as a phrase.
  std::string describe() const { return "is even"; }
  // Supplies the line after "why:". It is optional, as IsEmpty below shows by having none. For 5
  // it gives "the remainder is 1".
  std::string explain(int value) const { return "the remainder is " + std::to_string(value % 2); }
};

// A matcher that gives no reason.
struct IsEmpty {
  // A template, so the same matcher accepts any type that has empty().
  template <class T>
  bool matches(const T& value) const {
    return value.empty();
  }
  std::string describe() const { return "is empty"; }
};

// Builds the expected text from the printed value and the description. An empty reason leaves out
// the whole line, just as for a matcher that explains nothing.
std::string matcher_failure(const std::string& value, const std::string& expected,
                            const std::string& why = "") {
  return "assertion `value matches matcher` failed\n    value: " + value +
         "\n expected: " + expected + (why.empty() ? "" : "\n      why: " + why);
}

// Every failing row fixes two texts: what the matcher expects and, where there is one, the reason
// why this value does not fit. Plain values inside a matcher count as equals, so any_of(3,
// IsEven{}) reads "(equals 3) or (is even)". Element numbers in the reasons start at 0.
TEST_F(Forms, MatchersSayWhatTheyExpectAndWhy) {
  // Chosen for the unordered rows. With IsEven, not 3, and 3 just one pairing exists: 1 can only
  // take not 3, which leaves IsEven for 2. With not 0, 1 and 1, each element fits some matcher,
  // but 2 and 3 both need not 0, so one is left over.
  static const std::vector<int> v = {1, 2, 3};
  // For a text, contains looks for a part or a character; for a container it looks for an element.
  // The regex must cover the whole text, so q[a-z]+l fails although it would match the beginning.
  // A pattern that cannot be compiled is an ordinary failed match with a reason, not an exception.
  static const std::string text = "quillmoss";
  // A map has a size to match as well; its one entry satisfies size_is(1).
  static const std::map<int, std::string> names = {{1, "one"}};
  expect_cases({
      {"equals", [] { TR_ASSERT_THAT(text, m::equals("quillmoss")); }, {}},
      {"equals fails",
       [] { TR_EXPECT_THAT(text, m::equals("quill")); },
       {matcher_failure("\"quillmoss\"", "equals \"quill\"")}},
      {"substring", [] { TR_ASSERT_THAT(text, m::substring("llm")); }, {}},
      {"contains in a text",
       [] { TR_EXPECT_THAT(text, m::contains("xyz")); },
       {matcher_failure("\"quillmoss\"", "contains \"xyz\"")}},
      {"contains an element", [] { TR_ASSERT_THAT(v, m::contains(2)); }, {}},
      {"a character of a text",
       [] { TR_EXPECT_THAT(text, m::contains('z')); },
       {matcher_failure("\"quillmoss\"", "contains 'z'")}},
      {"contains a matching element", [] { TR_EXPECT_THAT(v, m::contains(IsEven{})); }, {}},
      {"contains fails",
       [] { TR_EXPECT_THAT(v, m::contains(7)); },
       {matcher_failure("[1, 2, 3]", "contains 7")}},
      {"starts and ends",
       [] { TR_ASSERT_THAT(text, m::all_of(m::starts_with("quill"), m::ends_with("moss"))); },
       {}},
      {"all of fails",
       [] { TR_EXPECT_THAT(text, m::all_of(m::starts_with("quill"), m::ends_with("x"))); },
       {matcher_failure("\"quillmoss\"", "(starts with \"quill\") and (ends with \"x\")",
                        "fails: ends with \"x\"")}},
      {"any of", [] { TR_ASSERT_THAT(4, m::any_of(3, IsEven{})); }, {}},
      {"any of fails",
       [] { TR_EXPECT_THAT(5, m::any_of(3, IsEven{})); },
       {matcher_failure("5", "(equals 3) or (is even)", "the remainder is 1")}},
      {"regex", [] { TR_ASSERT_THAT(text, m::matches_regex("q[a-z]+s")); }, {}},
      {"regex matches the whole",
       [] { TR_EXPECT_THAT(text, m::matches_regex("q[a-z]+l")); },
       {matcher_failure("\"quillmoss\"", "matches regex \"q[a-z]+l\"")}},
      {"invalid regex",
       [] { TR_EXPECT_THAT(text, m::matches_regex("(")); },
       {matcher_failure("\"quillmoss\"", "matches regex \"(\"",
                        "the pattern is no valid regular expression: Mismatched '(' and ')' in "
                        "regular expression")}},
      {"elements are", [] { TR_ASSERT_THAT(v, m::elements_are(1, IsEven{}, 3)); }, {}},
      {"an element differs",
       [] { TR_EXPECT_THAT(v, m::elements_are(1, 2, IsEven{})); },
       {matcher_failure("[1, 2, 3]", "has elements that: equals 1, equals 2, is even",
                        "element 2 (3) does not match (the remainder is 1)")}},
      {"element count",
       [] { TR_EXPECT_THAT(v, m::elements_are(1, 2)); },
       {matcher_failure("[1, 2, 3]", "has elements that: equals 1, equals 2",
                        "has 3 elements, not 2")}},
      {"unordered", [] { TR_ASSERT_THAT(v, m::unordered_elements_are(3, 1, 2)); }, {}},
      {"unordered needs a pairing",
       [] { TR_ASSERT_THAT(v, m::unordered_elements_are(IsEven{}, m::not_(3), 3)); },
       {}},
      {"unordered, an element left alone",
       [] { TR_EXPECT_THAT(v, m::unordered_elements_are(3, 1, 5)); },
       {matcher_failure("[1, 2, 3]", "has elements in any order that: equals 3, equals 1, equals 5",
                        "element 1 (2) matches none of them")}},
      {"unordered, a matcher left alone",
       [] { TR_EXPECT_THAT(v, m::unordered_elements_are(m::not_(0), m::not_(0), 7)); },
       {matcher_failure("[1, 2, 3]",
                        "has elements in any order that: not (equals 0), not (equals 0), equals 7",
                        "no element equals 7")}},
      {"unordered, no pairing",
       [] { TR_EXPECT_THAT(v, m::unordered_elements_are(m::not_(0), 1, 1)); },
       {matcher_failure("[1, 2, 3]",
                        "has elements in any order that: not (equals 0), equals 1, equals 1",
                        "no pairing gives each element a matcher of its own; element 2 (3) is "
                        "left over")}},
      {"each", [] { TR_ASSERT_THAT(v, m::each(m::not_(0))); }, {}},
      {"each fails",
       [] { TR_EXPECT_THAT(v, m::each(m::not_(2))); },
       {matcher_failure("[1, 2, 3]", "has only elements that not (equals 2)",
                        "element 1 (2) does not match (it equals 2)")}},
      {"size fails",
       [] { TR_EXPECT_THAT(v, m::size_is(4)); },
       {matcher_failure("[1, 2, 3]", "has size that equals 4", "has size 3")}},
      {"size of a map", [] { TR_ASSERT_THAT(names, m::size_is(1)); }, {}},
      {"size of a text",
       [] { TR_EXPECT_THAT(text, m::size_is(m::not_(9))); },
       {matcher_failure("\"quillmoss\"", "has size that not (equals 9)", "has size 9")}},
      {"near", [] { TR_ASSERT_THAT(0.1 + 0.2, m::near(0.3, 1e-9)); }, {}},
      {"near fails",
       [] { TR_EXPECT_THAT(2.5, m::near(2.0, 0.1)); },
       {matcher_failure("2.5", "is within 0.1 of 2.0", "differs by 0.5")}},
      {"own matcher without a reason",
       [] { TR_EXPECT_THAT(text, IsEmpty{}); },
       {matcher_failure("\"quillmoss\"", "is empty")}},
      {"a message",
       [] { TR_ASSERT_THAT(3, IsEven{}, "odd"); },
       {"assertion `value matches matcher` failed: odd\n    value: 3\n expected: is even\n"
        "      why: the remainder is 1"}},
  });
}

// ---- Context ----

TEST_F(Forms, ContextIsShownWhileItsScopeRuns) {
  const std::string file = __FILE__;
  int row = 3;
  std::string word = "moss";
  // The line of TR_SCOPED_TRACE below, which is the only context entry that shows its position.
  // Lines inserted in between change the offset.
  const std::uint32_t trace_line = __LINE__ + 3;
  const Outcome outcome = outcome_of([&] {
    {
      // Takes a stream expression, and stays in effect until the enclosing block ends.
      TR_SCOPED_TRACE("row " << row);
      TR_INFO("word " << word);
      {
        // Each expression gives a line of its own with its source and its value, so word.size()
        // shows 4.
        TR_CAPTURE(row, word.size());
        TR_EXPECT_EQ(1, 2);
        // Commas inside template arguments, parentheses or a string literal do not separate
        // expressions: this is two captures, not more. They join the earlier ones, so the next
        // failure lists four values.
        TR_CAPTURE(std::pair<int, int>(1, 2), "a, b");
        TR_EXPECT_EQ(1, 2);
      }
      // The inner block has ended and its captures with it; the trace and the info of the outer
      // block are still shown.
      TR_CHECK(row == 4);
    }
    // Outside both blocks, so the report carries no context at all.
    TR_EXPECT_EQ(1, 2);
    TR_INFO("raised");
    // Raises because the sum does not fit an int. The context is attached to this failure too,
    // although it does not come from an assertion macro.
    TR_CHECKED_ADD(std::numeric_limits<int>::max(), 1);
  });
  // The part shared by the first three reports, outermost entry first.
  const std::string trace =
      "\ncontext:\n  " + file + ":" + std::to_string(trace_line) + ": row 3\n  word moss";
  EXPECT_EQ(outcome.reported,
            (std::vector<std::string>{eq_1_2 + trace + "\n  row := 3\n  word.size() := 4",
                                      eq_1_2 + trace +
                                          "\n  row := 3\n  word.size() := 4\n"
                                          "  std::pair<int, int>(1, 2) := (1, 2)\n"
                                          "  \"a, b\" := \"a, b\"",
                                      "assertion `row == 4` failed\n  left: 3\n right: 4" + trace,
                                      eq_1_2, "attempt to add with overflow\ncontext:\n  raised"}));
}

TEST_F(Forms, ContextBelongsToItsThread) {
  // Stays in effect for the rest of the test, but only for checks on this thread.
  TR_INFO("main thread");
  // Reports without the main thread's context. Joining at once keeps the order of the two reports
  // fixed and their writes to the vector apart.
  std::thread([] { TR_EXPECT_EQ(1, 2); }).join();
  TR_EXPECT_EQ(1, 2);
  EXPECT_EQ(reports, (std::vector<std::string>{eq_1_2, eq_1_2 + "\ncontext:\n  main thread"}));
  // Discards the main thread's one recorded failure so that it is not left over after the test.
  report::failure::take_expectation_failures();
}

}  // namespace
