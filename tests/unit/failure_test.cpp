// The decisions inside a failure report: the backtrace mode a TEST_BACKTRACE value selects, the
// frames a short backtrace keeps, the text of a backtrace and the message of whatever was thrown;
// and what counts for a test: its failures, and those it expects on purpose.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/failure/backtrace.h"
#include "report/failure/expectations.h"
#include "report/failure/failure.h"

namespace {

using report::failure::BacktraceForm;
using report::failure::BacktraceFrame;
using report::failure::TraceMode;

TEST(TraceMode, FromTheVariablesValue) {
  struct Case {
    std::optional<std::string> value;
    TraceMode mode;
  };
  const Case cases[] = {
      {std::nullopt, TraceMode::Off}, {"0", TraceMode::Off},      {"1", TraceMode::Short},
      {"", TraceMode::Short},         {"Full", TraceMode::Short}, {"yes", TraceMode::Short},
      {"00", TraceMode::Short},       {"full", TraceMode::Full},  {"full ", TraceMode::Short},
  };
  for (const auto& c : cases)
    EXPECT_EQ(report::failure::trace_mode_for(c.value), c.mode) << c.value.value_or("(unset)");
}

std::vector<BacktraceFrame> frames_named(const std::vector<std::string>& names) {
  std::vector<BacktraceFrame> frames;
  for (const auto& name : names)
    frames.push_back({0, name, "", 0});
  return frames;
}

std::vector<std::string> names_of(std::span<const BacktraceFrame> frames) {
  std::vector<std::string> names;
  for (const auto& frame : frames)
    names.push_back(frame.function);
  return names;
}

TEST(ShortBacktrace, KeepsTheFramesFromTheRaiseToTheTestEntry) {
  const std::string raise =
      "report::failure::raise_failure(std::variant<int>, report::failure::SourceLocation)";
  const std::string entry =
      "runner::run::(anonymous namespace)::run_test_entry(runner::data::TestFunction&)";
  struct Case {
    std::vector<std::string> frames;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {{"report::failure::current_backtrace()", "report::failure::report_failure()", raise,
        "tests::f()", entry, "runner::call_guarded()"},
       {raise, "tests::f()"}},
      // The innermost raise starts it: a failure reported while another one propagates.
      {{"report::failure::report_failure()", raise, "cleanup()", raise, "tests::f()", entry},
       {raise, "cleanup()", raise, "tests::f()"}},
      {{"hook()", "report::failure::report_foreign_failure(report::failure::SourceLocation)",
        "runner::call_guarded()", "start_thread"},
       {"report::failure::report_foreign_failure(report::failure::SourceLocation)",
        "runner::call_guarded()", "start_thread"}},
      {{"report::failure::current_backtrace()", "tests::f()", "runner::run::run_test_entry(int)",
        "outer()"},
       {"report::failure::current_backtrace()", "tests::f()"}},
      // Names that only resemble the markers are the test's own.
      {{raise, "report::raise_failure_later()", "tests::run_test_entry()",
        "runner::run_test_entry_helper()", "mine::runner::run_test_entry()", entry},
       {raise, "report::raise_failure_later()", "tests::run_test_entry()",
        "runner::run_test_entry_helper()", "mine::runner::run_test_entry()"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    auto frames = frames_named(c.frames);
    EXPECT_EQ(names_of(report::failure::short_frames(frames)), c.kept);
  }
}

TEST(BacktraceText, ShortAndFullForms) {
  std::vector<BacktraceFrame> frames = {
      {0x1234, "tests::f()", "/src/tests/f.cpp", 12},
      {0xabc, "", "", 0},
  };
  frames.resize(12, frames[1]);
  std::string short_text = report::failure::format_backtrace(frames, BacktraceForm::Short);
  EXPECT_TRUE(
      short_text.starts_with("stack backtrace:\n"
                             "   0: tests::f()\n"
                             "             at /src/tests/f.cpp:12\n"
                             "   1: <unknown>\n"
                             "   2: <unknown>\n"))
      << short_text;
  EXPECT_TRUE(short_text.ends_with("\n  11: <unknown>\n")) << short_text;

  std::string full_text =
      report::failure::format_backtrace(std::span(frames).first(2), BacktraceForm::Full);
  EXPECT_EQ(full_text,
            "stack backtrace:\n"
            "   0: 0x0000000000001234 - tests::f()\n"
            "                        at /src/tests/f.cpp:12\n"
            "   1: 0x0000000000000abc - <unknown>\n");
}

struct NullWhat : std::exception {
  const char* what() const noexcept override { return nullptr; }
};

// What a test's boundary makes of a thrown value: its text when it has one, else its type.
TEST(Payload, OfWhateverWasThrown) {
  struct Case {
    const char* label;
    std::function<void()> thrower;
    std::string message;
    bool has_text;  // what a should_panic substring is matched against
  };
  const Case cases[] = {
      {"std::exception", [] { throw std::runtime_error("trouble"); }, "trouble", true},
      {"std::string", [] { throw std::string("a string"); }, "a string", true},
      {"literal", [] { throw "a literal"; }, "a literal", true},
      {"null C string", [] { throw static_cast<const char*>(nullptr); },
       "exception of type char const*", false},
      {"int", [] { throw 42; }, "exception of type int", false},
      {"null what()", [] { throw NullWhat(); },
       "exception of type (anonymous namespace)::NullWhat with a null what()", false},
      {"failure",
       [] {
         throw report::failure::Failure(std::string("raised"), {"a.cpp", 1, 1});
       },
       "raised", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::optional<report::failure::FailurePayload> payload;
    try {
      c.thrower();
    } catch (...) {
      payload = report::failure::payload_of_current_exception();
    }
    ASSERT_TRUE(payload);
    EXPECT_EQ(report::failure::payload_message(*payload), c.message);
    EXPECT_EQ(report::failure::payload_text(*payload).has_value(), c.has_text);
  }
}

void raise(const char* message) {
  try {
    report::failure::raise_failure(std::string_view(message), {"a.cpp", 1, 1});
  } catch (const report::failure::Failure&) {
  }
}

// The first failure raised counts for the test even when caught; expectations are counted; a
// scope expecting failures takes them instead, the latest scope first, and fails as an
// expectation itself when none of them contained its text.
TEST(TestFailures, CountsWhatTheTestDidNotExpect) {
  auto failures = std::make_shared<report::failure::TestFailures>();
  {
    const report::failure::TestFailuresScope counting(failures);
    {
      const report::failure::ExpectFailure outer("nothing matches");
      const report::failure::ExpectFailure inner("expected");
      raise("expected, caught");
    }
    raise("first, caught");
    raise("second, caught");
    report::failure::record_expectation_failure("an expectation", {"a.cpp", 2, 1});
  }
  const auto verdict = report::failure::end_test(*failures, "test");
  ASSERT_TRUE(verdict.first);
  EXPECT_EQ(report::failure::payload_text(*verdict.first), "first, caught");
  // The outer scope's own failed check and the expectation.
  EXPECT_EQ(verdict.expectations, 2u);
  EXPECT_EQ(report::failure::take_expectation_failures(), 2u);
}

// Outside a test a scope takes the failures of its own thread only.
TEST(TestFailures, OutsideATestAScopeTakesItsThreadsFailures) {
  report::failure::take_expectation_failures();
  {
    const report::failure::ExpectFailure expect("mine");
    report::failure::record_expectation_failure("mine", {"a.cpp", 1, 1});
  }
  EXPECT_EQ(report::failure::take_expectation_failures(), 0u);
  { const report::failure::ExpectFailure expect("never raised"); }
  EXPECT_EQ(report::failure::take_expectation_failures(), 1u);
}

}  // namespace
