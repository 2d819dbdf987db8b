// Raising failures: the runner's failure type, the process-wide failure hook and the raise
// sequence that reports every failure once, at the moment it is raised.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace report::failure {

// Where a failure was raised. The file is relative to the project root.
struct SourceLocation {
  std::string_view file;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

// A value of a type the runner cannot show, identified by its type's name; also a std::exception
// whose what() gave no text at all.
struct OpaquePayload {
  std::string type_name;
  bool null_what = false;
};

// The message a failure carries: an owned text, a static text, or a value of another type.
using FailurePayload = std::variant<std::string, std::string_view, OpaquePayload>;

// The payload's text; none for a value of another type.
std::optional<std::string_view> payload_text(const FailurePayload& payload);

// The message a report shows: the payload's text, else "exception of type T" with the thrown
// type's name, and " with a null what()" after it for an exception whose what() gave no text.
std::string payload_message(const FailurePayload& payload);

// Raises a failure: reports it through the hook, then throws Failure. A failure that cannot
// propagate aborts the process after its report.
[[noreturn]] void raise_failure(FailurePayload payload, SourceLocation location,
                                bool can_propagate = true, bool no_backtrace = false);

// The exception that carries a raised failure up to the test's boundary. It deliberately does
// not derive from std::exception, so a test's own catch of std::exception never swallows it.
class Failure {
 public:
  Failure(FailurePayload payload, SourceLocation location)
      : payload_(std::move(payload)), location_(location) {}
  Failure(const Failure& other) : payload_(other.payload_), location_(other.location_) {}
  Failure(Failure&& other) noexcept;
  Failure& operator=(const Failure&) = delete;
  // The last owner of a raised failure counts it as finished.
  ~Failure();

  const FailurePayload& payload() const { return payload_; }
  FailurePayload take_payload() { return std::move(payload_); }
  const SourceLocation& location() const { return location_; }

 private:
  friend void raise_failure(FailurePayload, SourceLocation, bool, bool);
  struct Counted {};
  Failure(FailurePayload payload, SourceLocation location, Counted)
      : payload_(std::move(payload)), location_(location), counted_(true) {}
  FailurePayload payload_;
  SourceLocation location_;
  bool counted_ = false;  // this object holds one count of failures in progress
};

// Inside a catch handler: the payload of the exception being handled. A Failure gives its own
// payload, a std::exception its what() text, a std::string or a C string its text, anything else
// (and a std::exception whose what() is null) its demangled type name. Never throws.
FailurePayload payload_of_current_exception();

// What the failure hook sees of a failure being raised.
struct RaisedFailure {
  const FailurePayload& payload;
  SourceLocation location;
  bool can_propagate = true;
  bool no_backtrace = false;
};

using FailureHook = void (*)(const RaisedFailure&);

// Replaces the process-wide failure hook and returns the previous one. At start the hook is
// report_failure.
FailureHook set_failure_hook(FailureHook hook);

// Where failure reports are written. At start, C stdio's standard error; the runner's output
// capture replaces it with a writer that sends the text into the calling thread's capture.
using ReportOutput = void (*)(std::string_view text);
void set_report_output(ReportOutput output);
void write_report_text(std::string_view text);

// The standard failure report: "thread 'NAME' panicked at FILE:LINE:COL:" and the message, then
// the one-time note or a backtrace, written through the report output.
void report_failure(const RaisedFailure& failure);

// What follows a report's message: at most the one-time note, a backtrace trimmed to the test's
// own frames, or a complete backtrace.
enum class TraceMode { Off, Short, Full };

// The mode a TEST_BACKTRACE value selects; no value stands for unset or not valid UTF-8.
TraceMode trace_mode_for(const std::optional<std::string>& value);

// The process's mode, read from TEST_BACKTRACE at the first call and fixed from then on.
TraceMode trace_mode();

// Reports a failure that reached a test's boundary without raise_failure (a std::exception or
// a value of another type) through the hook, as if it had been raised there.
void report_foreign_failure(const FailurePayload& payload, SourceLocation location);

// Reports a failed expectation through the hook, as if a failure had been raised there, and
// counts it for the calling thread's test. False when a FailureExpectation took it instead.
bool report_failed_expectation(const FailurePayload& payload, SourceLocation location);

struct FailureExpectation;

// What went wrong in one test, whichever of its threads it happened on: the first failure raised
// there (also one that the test caught) and the number of failed expectations. The test's thread
// and every thread it starts count into it (TestFailuresScope). Once the test has ended, a
// failure counted into it is reported on standard error, naming the test, and fails the run.
struct TestFailures {
  std::mutex mutex;
  std::optional<FailurePayload> first;
  std::uint32_t expectations = 0;
  std::optional<std::string> ended;         // the test's name, once it has ended
  FailureExpectation* expecting = nullptr;  // the latest of the scopes that expect failures
};

// What a test counted by the time it ended.
struct TestVerdict {
  std::optional<FailurePayload> first;
  std::uint32_t expectations = 0;
};

// Ends the test: what it counted. What its threads count from now on fails the run.
TestVerdict end_test(TestFailures& failures, std::string_view test_name);

// Whether a thread counted a failure for a test that had ended.
bool failed_after_test_end();

// While it lives, the calling thread counts its failures into `failures` (none: for no test).
// Scopes nest; each is destroyed on the thread that made it, the latest first.
class TestFailuresScope {
 public:
  explicit TestFailuresScope(std::shared_ptr<TestFailures> failures) noexcept;
  TestFailuresScope(const TestFailuresScope&) = delete;
  TestFailuresScope& operator=(const TestFailuresScope&) = delete;
  ~TestFailuresScope();

  const std::shared_ptr<TestFailures>& failures() const { return failures_; }

 private:
  std::shared_ptr<TestFailures> failures_;
  TestFailuresScope* outer_;
};

// The test the calling thread counts its failures for, to hand on to a thread it starts.
std::shared_ptr<TestFailures> current_test_failures();

// A scope that expects failures (ExpectFailure in expectations.h): while it is registered, the
// failures and failed expectations of the calling thread's test, on any of its threads, count
// for it instead of the test (on a thread outside a test: those of the thread). Each is reported
// all the same.
struct FailureExpectation {
  std::string_view substring;
  bool matched = false;                      // one contained the substring
  std::optional<std::string> other_message;  // the first that did not
  FailureExpectation* outer = nullptr;
  std::shared_ptr<TestFailures> test;  // where it is registered
};

void begin_expecting(FailureExpectation& expecting);
void end_expecting(FailureExpectation& expecting);

// The calling thread's name as failure reports show it: the name given by the runner's thread
// helpers, "main" for the main thread, "<unnamed>" otherwise. The name given must stay in place
// while the thread runs.
std::string_view current_thread_name();
void set_current_thread_name(std::string_view name);
bool current_thread_has_name();

}  // namespace report::failure
