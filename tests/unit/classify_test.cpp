// What became of a test, by its failure expectation, its payload and its time.
#include <gtest/gtest.h>

#include "runner/classify.h"

namespace {

using Kind = runner::TestOutcome::Kind;
using runner::Duration;
using runner::PanicExpectation;

TEST(Classify, ByExpectationAndPayload) {
  const report::failure::FailurePayload text = std::string("boom: the needle broke");
  const report::failure::FailurePayload other = report::failure::OpaquePayload{"int"};
  struct Case {
    PanicExpectation expected;
    const report::failure::FailurePayload* payload;
    Kind kind;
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
    runner::TestDescription test;
    test.failure_expectation = c.expected;
    auto outcome = runner::classify(test, c.payload, std::nullopt, std::nullopt);
    EXPECT_EQ(outcome.kind, c.kind) << c.expected.expected;
    EXPECT_EQ(outcome.message, c.message);
  }
}

TEST(Classify, TimeLimitsApplyOnlyToPassesWhenEnforced) {
  runner::TimingOptions enforce;
  enforce.enforce = true;
  runner::TimingOptions report_only;
  runner::TestDescription unit;
  unit.kind = runner::TestKind::Unit;
  runner::TestDescription unknown;
  const report::failure::FailurePayload failure = std::string("failed");
  struct Case {
    const runner::TestDescription& test;
    const runner::TimingOptions& timing;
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
    EXPECT_EQ(runner::classify(c.test, c.payload, c.timing, c.time).kind, c.kind)
        << c.time.secs << "." << c.time.nanos;
  }
}

TEST(Classify, LimitStateColoursTimesByKind) {
  runner::TimingOptions timing;
  runner::TestDescription unit;
  unit.kind = runner::TestKind::Unit;
  runner::TestDescription unknown;
  EXPECT_EQ(runner::limit_state(timing, unit, Duration::from_millis(49)),
            runner::LimitState::Normal);
  EXPECT_EQ(runner::limit_state(timing, unit, Duration::from_millis(50)), runner::LimitState::Warn);
  EXPECT_EQ(runner::limit_state(timing, unit, Duration::from_millis(100)),
            runner::LimitState::Critical);
  EXPECT_EQ(runner::limit_state(timing, unknown, Duration{59, 0}), runner::LimitState::Normal);
  EXPECT_EQ(runner::limit_state(timing, unknown, Duration{60, 0}), runner::LimitState::Warn);
  EXPECT_EQ(runner::limit_state(timing, unknown, Duration{120, 0}), runner::LimitState::Critical);
}

TEST(CheckTermination, NonZeroStatusIsAnErrorText) {
  EXPECT_TRUE(runner::check_termination(0).is_success());
  EXPECT_EQ(*runner::check_termination(-3).error_text(),
            "the test returned a termination value with a non-zero status code (-3) which "
            "indicates a failure");
}

}  // namespace
