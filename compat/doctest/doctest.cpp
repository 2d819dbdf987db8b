// The front end's run-time side of the header: printers, Approx, the assertions' reports, the
// registry of test cases and how one test case runs.
#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <sstream>
#include <string>

#include "compat/common/wildcard.h"
#include "compat/doctest/registry.h"
#include "doctest/doctest.h"
#include "report/failure/assertions.h"
#include "report/failure/context.h"
#include "report/failure/expectations.h"
#include "report/failure/failure.h"
#include "runner/capture/output_capture.h"
#include "runner/data/outcome.h"
#include "runner/test_options.h"

namespace doctest {

namespace {

// Registers doctest test cases, suites and exception translators, and turns failed checks into the
// runner's failure reports. Static initializers in test files fill the registry through
// set_test_suite, register_test and register_translator, and run_test_case later runs one entry.
// Failed checks go through assertion_failed_text, which logs, records or throws according to the
// level. Two counters are shared: an atomic one for the run and a thread-local one that
// run_test_case resets before the body starts.
template <class T>
String streamed(const T& value) {
  std::ostringstream out;
  out << value;
  return String(out.str());
}

}  // namespace

// Without case, bytes are folded one at a time and a prefix sorts first: "ab" against "ABC" gives
// -1. With case, just the sign of the result has meaning.
int String::compare(const String& other, bool no_case) const {
  if (!no_case)
    return text_.compare(other.text_);
  const std::size_t common = std::min(text_.size(), other.text_.size());
  for (std::size_t i = 0; i < common; ++i) {
    // The cast keeps bytes above 127 from reaching std::tolower as negative values, which is
    // undefined behaviour.
    const int a = std::tolower(static_cast<unsigned char>(text_[i]));
    const int b = std::tolower(static_cast<unsigned char>(other.text_[i]));
    if (a != b)
      return a < b ? -1 : 1;
  }
  if (text_.size() == other.text_.size())
    return 0;
  return text_.size() < other.text_.size() ? -1 : 1;
}

String toString(const char* text) {
  return String("\"") + String(text != nullptr ? text : "{null string}") + String("\"");
}
String toString(const std::string& text) {
  return String(text);
}
String toString(std::string_view text) {
  return String(text);
}
String toString(String text) {
  return text;
}
String toString(std::nullptr_t) {
  return "nullptr";
}
String toString(bool value) {
  return value ? "true" : "false";
}
String toString(float value) {
  return streamed(value);
}
String toString(double value) {
  return streamed(value);
}
String toString(long double value) {
  return streamed(value);
}
// Characters print as numbers, so 'A' reads as 65 in a report.
String toString(char value) {
  return streamed(static_cast<int>(value));
}
String toString(signed char value) {
  return streamed(static_cast<int>(value));
}
String toString(unsigned char value) {
  return streamed(static_cast<unsigned>(value));
}
String toString(short value) {
  return streamed(value);
}
String toString(unsigned short value) {
  return streamed(value);
}
String toString(int value) {
  return streamed(value);
}
String toString(unsigned value) {
  return streamed(value);
}
String toString(long value) {
  return streamed(value);
}
String toString(unsigned long value) {
  return streamed(value);
}
String toString(long long value) {
  return streamed(value);
}
String toString(unsigned long long value) {
  return streamed(value);
}

// The default epsilon comes to about 1.19e-5.
Approx::Approx(double value)
    : epsilon_(static_cast<double>(std::numeric_limits<float>::epsilon()) * 100),
      scale_(1.0),
      value_(value) {}

// Carries the tolerance over to a new value, so one configured Approx can serve several
// comparisons.
Approx Approx::operator()(double value) const {
  Approx copy(value);
  copy.epsilon_ = epsilon_;
  copy.scale_ = scale_;
  return copy;
}

Approx& Approx::epsilon(double new_epsilon) {
  epsilon_ = new_epsilon;
  return *this;
}

Approx& Approx::scale(double new_scale) {
  scale_ = new_scale;
  return *this;
}

bool operator==(double lhs, const Approx& rhs) {
  return std::fabs(lhs - rhs.value_) <
         rhs.epsilon_ * (rhs.scale_ + std::max(std::fabs(lhs), std::fabs(rhs.value_)));
}

String toString(const Approx& approx) {
  return String("Approx( ") + toString(approx.value()) + String(" )");
}

bool Contains::checkWith(const String& text) const {
  return text.str().find(part_.str()) != std::string::npos;
}

String toString(const Contains& contains) {
  return String("Contains( ") + contains.part() + String(" )");
}

namespace detail {

namespace {

// Failed CHECKs and REQUIREs of the whole run, for --abort-after.
std::atomic<std::uint64_t> failed_assertions{0};
// Those of the test running on this thread, for expected_failures.
thread_local std::uint64_t failed_in_test = 0;

report::failure::SourceLocation location(const char* file, int line) {
  return {file, static_cast<std::uint32_t>(line), 1};
}

// Relaxed order is enough because the shared number is read just as a count and guards no other
// data.
void count_failure() {
  failed_assertions.fetch_add(1, std::memory_order_relaxed);
  ++failed_in_test;
}

void write_line(const std::string& text) {
  runner::capture::write_through_capture(runner::capture::StdStream::Out, text);
}

std::string where(const char* file, int line) {
  return std::string(file) + ":" + std::to_string(line) + ": ";
}

// A function-local static is built on first use, so translators can register from static
// initializers whatever the order of the files.
std::vector<const Translator*>& translators() {
  static std::vector<const Translator*> registered;
  return registered;
}

std::string lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

// Cuts from the first "= " to the last ']', so "[with T = int [3]]" yields "int [3]". Without both
// marks the whole signature is returned.
String type_in_signature(const char* signature) {
  const std::string_view text(signature);
  const std::size_t equals = text.find("= ");
  const std::size_t end = text.rfind(']');
  if (equals == std::string_view::npos || end == std::string_view::npos || end < equals)
    return String(text);
  return String(text.substr(equals + 2, end - equals - 2));
}

void assertion_failed(Level level, const char* macro, const char* written, const String& values,
                      const char* file, int line) {
  const std::string message = std::string(macro) + "( " + written +
                              " ) is NOT correct!\n  values: " + macro + "( " + values.str() + " )";
  assertion_failed_text(level, String(message), file, line);
}

// A warning neither counts nor fails, a check is counted and recorded, and a require does not come
// back.
void assertion_failed_text(Level level, const String& message, const char* file, int line) {
  switch (level) {
    case Level::Warn:
      log_message(true, message, file, line);
      return;
    case Level::Check:
      count_failure();
      report::failure::record_expectation_failure(message.str(), location(file, line));
      return;
    case Level::Require:
      require_failed(message, file, line);
  }
}

void require_failed(const String& message, const char* file, int line) {
  // Counts first, because fail_at leaves by an exception.
  count_failure();
  report::failure::fail_at(message.str(), location(file, line));
}

void log_message(bool warning, const String& text, const char* file, int line) {
  std::string shown = where(file, line) + (warning ? "WARNING: " : "MESSAGE: ") + text.str();
  write_line(report::failure::with_context(std::move(shown)) + "\n");
}

bool no_throw() {
  return run_settings().no_throw;
}

int register_translator(const Translator* translator) {
  translators().push_back(translator);
  return 0;
}

// Call it from inside a catch handler: the bare throw needs an active exception and would
// otherwise terminate the program. Translators are asked in order of registration and the first
// match wins.
String translate_active_exception() {
  String text;
  for (const Translator* translator : translators()) {
    if (translator->translate(text))
      return text;
  }
  try {
    throw;
  } catch (abi::__forced_unwind&) {
    // Forced unwinding is how a thread is cancelled, and it must be let through or the runtime
    // aborts the process.
    throw;
  } catch (const std::exception& exception) {
    return String(exception.what());
  } catch (const std::string& message) {
    return String(message);
  } catch (const char* message) {
    return String(message);
  } catch (const String& message) {
    return message;
  } catch (...) {
    return "unknown exception";
  }
}

// An empty filter list admits the subcase and an empty exclude list drops nothing, hence the true
// and false arguments. A left-out subcase leaves scope_ empty, so it tests false.
Subcase::Subcase(const String& name) {
  const RunSettings& settings = run_settings();
  if (!matches_any(name.str(), settings.subcase_filters, true, settings.case_sensitive) ||
      matches_any(name.str(), settings.subcase_excludes, false, settings.case_sensitive))
    return;
  scope_.emplace(name.str());
}

std::vector<TestCase>& registered_tests() {
  static std::vector<TestCase> tests;
  return tests;
}

// The returned 0 lets the macros call this as the initializer of a static int.
int register_test(const TestCase& test) {
  registered_tests().push_back(test);
  return 0;
}

namespace {

// Tests copy these settings when they are constructed, so a later change leaves earlier tests as
// they were.
TestSuite& current_suite() {
  static TestSuite suite;
  return suite;
}

}  // namespace

int set_test_suite(const TestSuite& suite) {
  current_suite() = suite;
  return 0;
}

RunSettings& run_settings() {
  static RunSettings settings;
  return settings;
}

// A template case named "sorts" for int becomes "sorts<int>".
std::string full_name(const TestCase& test) {
  return std::string(test.name) + test.type_name;
}

// The caller chooses what an empty list means. Without case, both the text and each filter are
// lowered before the wildcard match.
bool matches_any(std::string_view text, const std::vector<std::string>& filters, bool empty_matches,
                 bool case_sensitive) {
  if (filters.empty())
    return empty_matches;
  const std::string folded = case_sensitive ? std::string(text) : lowered(text);
  for (const auto& filter : filters) {
    if (compat::common::wildcard_match(case_sensitive ? filter : lowered(filter), folded))
      return true;
  }
  return false;
}

// "[exclusive:db]" yields "db"; a missing mark or closing bracket yields an empty string.
std::string exclusive_group_of(std::string_view description) {
  static constexpr std::string_view mark = "[exclusive:";
  const std::size_t start = description.find(mark);
  if (start == std::string_view::npos)
    return {};
  const std::size_t name = start + mark.size();
  const std::size_t end = description.find(']', name);
  if (end == std::string_view::npos)
    return {};
  return std::string(description.substr(name, end - name));
}

namespace {

// The argument points to a function pointer, since a function pointer itself does not portably
// convert to void*.
void run_body(void* function) {
  (*static_cast<TestFunction*>(function))();
}

// How a body ended that was not a failure raised by an assertion: its exception reported in
// doctest's words, at the test case.
[[noreturn]] void fail_with_exception(const TestCase& test) {
  // The exception must still be active here, so run_test_case calls this from its catch (...)
  // handler.
  const std::string text = translate_active_exception().str();
  report::failure::fail_at("test case THREW exception: " + text,
                           location(test.file, static_cast<int>(test.line)));
}

std::string seconds_text(double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", seconds);
  return text;
}

}  // namespace

// Runs the body through its sections, then judges the outcome by the decorators. It reports
// failure by throwing or through the returned result.
runner::data::TestResult run_test_case(const TestCase& test) {
  const RunSettings& settings = run_settings();
  const auto at_test = location(test.file, static_cast<int>(test.line));
  // Zero turns the limit off. The check comes before the body, so a test already running is not
  // stopped.
  if (settings.abort_after > 0 &&
      failed_assertions.load(std::memory_order_relaxed) >= settings.abort_after)
    throw runner::data::TestSkipped(std::string("the run stopped after ") +
                                    std::to_string(settings.abort_after) + " failed assertions");
  // Both resets come before the body, so nothing left on this thread is charged to this test.
  failed_in_test = 0;
  report::failure::take_expectation_failures();
  // A test case that may fail on purpose runs with its failures taken off the test, each still
  // reported; whether it passed is then decided here.
  const bool ok_to_fail = test.should_fail || test.may_fail || test.expected_failures > 0;
  report::failure::FailureExpectation expecting;
  if (ok_to_fail)
    report::failure::begin_expecting(expecting);
  const auto start = std::chrono::steady_clock::now();
  bool failed = false;
  try {
    // The inner try turns a foreign exception into a Failure. The outer one is needed because a
    // handler's own throw is not caught by its sibling handlers.
    try {
      TestFunction body = test.function;
      runner::detail::run_sections(&run_body, &body);
    } catch (report::failure::Failure&) {
      throw;
    } catch (abi::__forced_unwind&) {
      throw;
    } catch (runner::data::TestSkipped&) {
      throw;
    } catch (...) {
      fail_with_exception(test);
    }
  } catch (report::failure::Failure&) {
    // An ordinary test passes its failure straight on, so its time limit is not looked at.
    if (!ok_to_fail)
      throw;
    failed = true;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The limit is compared after the body has ended and does not interrupt it; 0 means no limit.
  const bool timed_out = test.timeout > 0 && seconds > test.timeout;
  if (ok_to_fail) {
    report::failure::end_expecting(expecting);
    // Recorded checks, thrown failures and overruns count alike, since should_fail and may_fail
    // ask just whether something went wrong.
    failed = failed || expecting.matched || failed_in_test > 0 || timed_out;
  }
  const std::string over_time =
      "Test case exceeded time limit of " + seconds_text(test.timeout) + "!";
  // should_fail is decided before may_fail and expected_failures, so it wins when they are
  // combined.
  if (test.should_fail) {
    if (!failed)
      report::failure::fail_at("Should have failed but didn't! Marking it as failed!", at_test);
  } else if (test.may_fail && failed) {
    // Failing is allowed, passing too.
  } else if (test.expected_failures > 0) {
    // The count must match exactly: with 2 expected, 1 or 3 fail the test. An escaped exception is
    // not in this count, as fail_with_exception does not call count_failure.
    if (failed_in_test != static_cast<std::uint64_t>(test.expected_failures))
      report::failure::fail_at("Didn't fail exactly " + std::to_string(test.expected_failures) +
                                   " times so marking it as failed!",
                               at_test);
  } else if (timed_out) {
    report::failure::fail_at(over_time, at_test);
  }
  // Tests allowed to fail were judged above; for the others the recorded CHECK failures decide.
  return ok_to_fail ? runner::data::TestResult::success() : runner::detail::expectations_result();
}

}  // namespace detail

}  // namespace doctest

doctest::detail::TestSuite& doctest_detail_test_suite_ns::getCurrentTestSuite() {
  return doctest::detail::current_suite();
}
