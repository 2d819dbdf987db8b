// What became of a test, by its failure expectation, its payload and its time.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "runner/run/classify.h"
#include "runner/settings/timing_environment.h"
#include "tests/support/env_lookup.h"

namespace {

using Kind = runner::data::TestOutcome::Kind;
using runner::data::Duration;
using runner::data::PanicExpectation;

// Timing and time are both absent here, so the outcome depends on the failure expectation and the
// payload alone. The search for the expected text is an exact, case-sensitive substring match:
// "needle" is found in "boom: the needle broke", "Needle" is not, and the empty substring is found
// in any text.
TEST(Classify, ByExpectationAndPayload) {
  // The two payloads stand for a failure that carries text and one that carries something else.
  // The second holds only the type name "int", which the refusal message then quotes as the
  // non-string value it found.
  const report::failure::FailurePayload text = std::string("boom: the needle broke");
  const report::failure::FailurePayload other = report::failure::OpaquePayload{"int"};
  struct Case {
    PanicExpectation expected;
    // Null means that the test ended without failing, which is a pass with no expectation and a
    // failure with one.
    const report::failure::FailurePayload* payload;
    Kind kind;
    // Compared in full, line breaks and indentation included. A plain failure is expected to have
    // an empty message, since only a missed expectation is explained here. Quoted texts appear
    // escaped, so a tab in the expected substring shows up as \t.
    const char* message;
  };
  const Case cases[] = {
      {PanicExpectation::none(), nullptr, Kind::Ok, ""},
      {PanicExpectation::none(), &text, Kind::Failed, ""},
      {PanicExpectation::any(), &text, Kind::Ok, ""},
      {PanicExpectation::any(), &other, Kind::Ok, ""},
      {PanicExpectation::any(), nullptr, Kind::FailedWithMessage, "test did not panic as expected"},
      {PanicExpectation::with_substring("needle"), nullptr, Kind::FailedWithMessage,
       "test did not panic as expected"},
      {PanicExpectation::with_substring("needle"), &text, Kind::Ok, ""},
      {PanicExpectation::with_substring(""), &text, Kind::Ok, ""},
      {PanicExpectation::with_substring("Needle"), &text, Kind::FailedWithMessage,
       "panic did not contain expected string\n"
       "      panic message: `\"boom: the needle broke\"`,\n"
       " expected substring: `\"Needle\"`"},
      {PanicExpectation::with_substring("a\tb"), &other, Kind::FailedWithMessage,
       "expected panic with string value,\n"
       " found non-string value: `int`\n"
       "     expected substring: `\"a\\tb\"`"},
  };
  for (const auto& c : cases) {
    runner::data::TestDescription test;
    test.failure_expectation = c.expected;
    // Without options and a measured time no limit can apply, so TimeFailed cannot hide a wrong
    // answer about the payload.
    auto outcome = runner::run::classify(test, c.payload, std::nullopt, std::nullopt);
    EXPECT_EQ(outcome.kind, c.kind) << c.expected.expected;
    EXPECT_EQ(outcome.message, c.message);
  }
}

// A limit turns a pass into TimeFailed only if enforcement is on and the time has reached the
// critical value. The bound is inclusive: a unit test fails at exactly 100 ms and passes one
// nanosecond earlier, at 99,999,999 ns. A test that has already failed stays Failed however long
// it took.
TEST(Classify, TimeLimitsApplyOnlyToPassesWhenEnforced) {
  runner::data::TimingOptions enforce;
  enforce.enforce = true;
  runner::data::TimingOptions report_only;
  runner::data::TestDescription unit;
  unit.kind = runner::data::TestKind::Unit;
  // Its kind is left at the default, for which the critical time is 120 s instead of the 100 ms of
  // a unit test.
  runner::data::TestDescription unknown;
  const report::failure::FailurePayload failure = std::string("failed");
  struct Case {
    // These members refer to the locals above, so several rows share one description or one set of
    // options. The locals must outlive the table.
    const runner::data::TestDescription& test;
    const runner::data::TimingOptions& timing;
    Duration time;
    const report::failure::FailurePayload* payload;
    Kind kind;
  };
  const Case cases[] = {
      {unit, enforce, Duration::from_millis(100), nullptr, Kind::TimeFailed},
      {unit, enforce, Duration{0, 99'999'999}, nullptr, Kind::Ok},
      {unit, report_only, Duration::from_millis(500), nullptr, Kind::Ok},
      {unit, enforce, Duration::from_millis(500), &failure, Kind::Failed},
      {unknown, enforce, Duration{119, 999'999'999}, nullptr, Kind::Ok},
      {unknown, enforce, Duration{120, 0}, nullptr, Kind::TimeFailed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runner::run::classify(c.test, c.payload, c.timing, c.time).kind, c.kind)
        << c.time.secs << "." << c.time.nanos;
  }
}

// Both limits belong to the higher state: 50 ms is already Warn and 100 ms already Critical for a
// unit test, while 49 ms is still Normal. For the default kind the same steps lie at 60 s and 120
// s.
TEST(Classify, LimitStateColoursTimesByKind) {
  runner::data::TimingOptions timing;
  runner::data::TestDescription unit;
  unit.kind = runner::data::TestKind::Unit;
  runner::data::TestDescription unknown;
  EXPECT_EQ(runner::data::limit_state(timing, unit, Duration::from_millis(49)),
            runner::data::LimitState::Normal);
  EXPECT_EQ(runner::data::limit_state(timing, unit, Duration::from_millis(50)),
            runner::data::LimitState::Warn);
  EXPECT_EQ(runner::data::limit_state(timing, unit, Duration::from_millis(100)),
            runner::data::LimitState::Critical);
  EXPECT_EQ(runner::data::limit_state(timing, unknown, Duration{59, 0}),
            runner::data::LimitState::Normal);
  EXPECT_EQ(runner::data::limit_state(timing, unknown, Duration{60, 0}),
            runner::data::LimitState::Warn);
  EXPECT_EQ(runner::data::limit_state(timing, unknown, Duration{120, 0}),
            runner::data::LimitState::Critical);
}

using testsupport::Env;
using testsupport::lookup_in;

// The nanoseconds are not padded, so 10 ms reads "0s10000000ns". It is a text for comparison, not
// a decimal fraction.
std::string describe(const Duration& d) {
  return std::to_string(d.secs) + "s" + std::to_string(d.nanos) + "ns";
}

// The limits as "warn/critical", "absent", or the message that refuses the value.
std::string describe(const std::variant<std::optional<runner::data::TimeLimit>,
                                        runner::settings::RefusedLimits>& read) {
  // The refusal is looked for first, because std::get below would throw if the variant held it.
  if (const auto* refused = std::get_if<runner::settings::RefusedLimits>(&read))
    return "refused: " + refused->message;
  const auto& limit = std::get<std::optional<runner::data::TimeLimit>>(read);
  return limit ? describe(limit->warn) + "/" + describe(limit->critical) : "absent";
}

// The value is split at its first comma only: "1,2,3" gives "1" and "2,3", and the second is
// refused as a number. The first number is checked before the second, so "x,2y" complains about x.
// Equal limits are accepted. The largest 64-bit value is accepted too: 18446744073709551615 ms
// become 18446744073709551 s and 615,000,000 ns.
TEST(LimitsFromEnvironment, WarnAndCriticalMilliseconds) {
  const std::string two_numbers =
      "refused: Duration variable TEST_TIME_UNIT expected to have 2 numbers separated by comma, "
      "but got ";
  const std::string not_a_number =
      "refused: Duration value in variable TEST_TIME_UNIT is expected to be a number, but got ";
  struct Case {
    // Absent means that the variable is not set. That gives no limits, whereas an empty value is
    // refused for lacking two numbers.
    std::optional<std::string> value;
    std::string result;
  };
  const Case cases[] = {
      {std::nullopt, "absent"},
      {"10,20", "0s10000000ns/0s20000000ns"},
      {"5,5", "0s5000000ns/0s5000000ns"},
      {"0,18446744073709551615", "0s0ns/18446744073709551s615000000ns"},
      {"20,10", "refused: Test execution warn time should be less or equal to the critical time"},
      {"10", two_numbers + "10"},
      {"", two_numbers},
      {"10,2x", not_a_number + "2x"},
      {"x,2y", not_a_number + "x"},
      {",5", not_a_number},
      {"5,", not_a_number},
      {"1,2,3", not_a_number + "2,3"},
      {" 1,2", not_a_number + " 1"},
      {"-1,2", not_a_number + "-1"},
      {"1,18446744073709551616", not_a_number + "18446744073709551616"},
  };
  for (const auto& c : cases) {
    Env env;
    if (c.value)
      env["TEST_TIME_UNIT"] = *c.value;
    EXPECT_EQ(describe(runner::settings::limits_from_environment("TEST_TIME_UNIT", lookup_in(env))),
              c.result)
        << c.value.value_or("<unset>");
  }
}

// The variables are read unit, integration, doc; the first refused one is the answer, and the
// later ones are not read.
TEST(TimingFromEnvironment, FirstRefusedVariableEndsTheReading) {
  // In the second row the doc value "5" is faulty as well, but the integration value "2,1" is
  // reached first and ends the reading. The unset unit variable still counts as read, because the
  // lookup is what finds it absent.
  struct Case {
    Env env;
    std::string message;
    std::vector<std::string> read;
  };
  const std::vector<std::string> all = {"TEST_TIME_UNIT", "TEST_TIME_INTEGRATION",
                                        "TEST_TIME_DOCTEST"};
  const std::vector<Case> cases = {
      {{{"TEST_TIME_UNIT", "1,2"}, {"TEST_TIME_INTEGRATION", "x"}, {"TEST_TIME_DOCTEST", "2,1"}},
       "Duration variable TEST_TIME_INTEGRATION expected to have 2 numbers separated by comma, "
       "but got x",
       {"TEST_TIME_UNIT", "TEST_TIME_INTEGRATION"}},
      {{{"TEST_TIME_DOCTEST", "5"}, {"TEST_TIME_INTEGRATION", "2,1"}},
       "Test execution warn time should be less or equal to the critical time",
       {"TEST_TIME_UNIT", "TEST_TIME_INTEGRATION"}},
      {{{"TEST_TIME_UNIT", "x,1"}, {"TEST_TIME_DOCTEST", "5"}},
       "Duration value in variable TEST_TIME_UNIT is expected to be a number, but got x",
       {"TEST_TIME_UNIT"}},
      {{{"TEST_TIME_DOCTEST", ""}},
       "Duration variable TEST_TIME_DOCTEST expected to have 2 numbers separated by comma, but "
       "got ",
       all},
  };
  for (const auto& c : cases) {
    std::vector<std::string> read;
    // The lookup appends each requested name to `read`, so the order and the extent of the reading
    // can be compared, not just the message.
    auto timing = runner::settings::timing_from_environment(true, lookup_in(c.env, &read));
    // Must be fatal: the std::get on the next line throws if the settings were accepted.
    ASSERT_TRUE(std::holds_alternative<runner::settings::RefusedLimits>(timing)) << c.message;
    EXPECT_EQ(std::get<runner::settings::RefusedLimits>(timing).message, c.message);
    EXPECT_EQ(read, c.read) << c.message;
  }
}

TEST(CheckTermination, NonZeroStatusIsAnErrorText) {
  // Zero is the only status tried here as a success. A negative one such as -3 is a failure, and
  // its text shows the number with its sign.
  EXPECT_TRUE(runner::data::check_termination(0).is_success());
  EXPECT_EQ(*runner::data::check_termination(-3).error_text(),
            "the test returned a termination value with a non-zero status code (-3) which "
            "indicates a failure");
}

}  // namespace
