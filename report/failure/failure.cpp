/*
 * Takes a failure from the place it is raised to its report, its count and its exception. Raised,
 * foreign and expectation failures all pass through run_hook, which marks the thread as busy,
 * settles whom the failure counts for, and then calls the hook, writes to standard error, or both.
 * raise_failure then throws a Failure that holds the in-progress count until it is destroyed,
 * while the other two give the count back at once. Thread-local slots lead to the current test
 * and, outside a test, to the latest expecting scope.
 */
#include "report/failure/failure.h"

#include <cxxabi.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>

#include "report/failure/backtrace.h"
#include "report/failure/raw_stderr.h"
#include "report/text/utf8.h"

namespace report::failure {

namespace {

std::atomic<FailureHook> failure_hook{&report_failure};

void write_to_stderr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

std::atomic<ReportOutput> report_output{&write_to_stderr};
std::atomic<bool> first_note{true};
std::atomic<long> failures_in_progress{0};
// 0 until determined, else the TraceMode plus one.
std::atomic<int> trace_mode_setting{0};

thread_local int thread_failures_in_progress = 0;
thread_local bool thread_in_hook = false;
thread_local std::string_view thread_name;
thread_local bool thread_named = false;

// The test the thread counts its failures for; the scope lives on the thread's stack, so the
// slot itself needs no destructor and stays usable while the thread ends.
thread_local TestFailuresScope* thread_test_scope = nullptr;
// Scopes expecting failures on a thread outside a test.
thread_local FailureExpectation* thread_expecting = nullptr;
std::atomic<bool> failed_after_end{false};

std::string demangled(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, hence free as the deleter; if it fails, the
  // mangled name is shown.
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? name.get() : type.name();
}

std::string current_type_name() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  return type != nullptr ? demangled(*type) : "unknown";
}

}  // namespace

std::optional<std::string_view> payload_text(const FailurePayload& payload) {
  if (auto* owned = std::get_if<std::string>(&payload))
    return std::string_view(*owned);
  if (auto* fixed = std::get_if<std::string_view>(&payload))
    return *fixed;
  return std::nullopt;
}

std::string payload_message(const FailurePayload& payload) {
  if (auto text = payload_text(payload))
    return std::string(*text);
  // With no text held, this is the alternative left. A thrown int, for example, reads "exception
  // of type int".
  const auto& opaque = std::get<OpaquePayload>(payload);
  return "exception of type " + opaque.type_name + (opaque.null_what ? " with a null what()" : "");
}

FailurePayload payload_of_current_exception() {
  // Nothing may escape from here: the caller is a catch handler that gives its test one result.
  try {
    try {
      // Rethrows the exception being handled so that its type selects a handler below. With no
      // exception being handled this would call std::terminate.
      throw;
    } catch (Failure& failure) {
      // Moves the text out of the exception object itself, so a caller that rethrows it passes on
      // a moved-from payload. Its in-progress count stays until it is destroyed.
      return failure.take_payload();
    } catch (const std::exception& error) {
      const char* what = error.what();
      if (what == nullptr)
        return OpaquePayload{demangled(typeid(error)), true};
      // Copied, since the text belongs to the exception, which may be gone before the payload is.
      return std::string(what);
    } catch (const std::string& text) {
      return text;
    } catch (const char* text) {
      if (text != nullptr)
        return std::string(text);
      // Building a std::string from a null pointer is undefined, so the type name stands in.
      return OpaquePayload{current_type_name()};
    } catch (...) {
      return OpaquePayload{current_type_name()};
    }
  } catch (...) {
    return std::string_view("(no memory for the exception's message)");
  }
}

// The count moves along with the payload and the source gives up its flag, so one raise is
// subtracted once however often the exception is moved. Copies hold no count.
Failure::Failure(Failure&& other) noexcept
    : payload_(std::move(other.payload_)),
      location_(other.location_),
      counted_(std::exchange(other.counted_, false)) {}

Failure::~Failure() {
  if (!counted_)
    return;
  failures_in_progress.fetch_sub(1, std::memory_order_relaxed);
  // An exception can be destroyed on another thread than the one that raised it, for instance
  // through std::exception_ptr. The check keeps that thread's count from going below 0.
  if (thread_failures_in_progress > 0)
    --thread_failures_in_progress;
}

FailureHook set_failure_hook(FailureHook hook) {
  return failure_hook.exchange(hook);
}

void set_report_output(ReportOutput output) {
  report_output.store(output);
}

void write_report_text(std::string_view text) {
  report_output.load()(text);
}

std::string_view current_thread_name() {
  return thread_named ? thread_name : "<unnamed>";
}

void set_current_thread_name(std::string_view name) {
  thread_name = name;
  thread_named = true;
}

bool current_thread_has_name() {
  return thread_named;
}

TraceMode trace_mode_for(const std::optional<std::string>& value) {
  // Values other than "0" and "full" select the short form, so "1" and "yes" act alike.
  if (!value || *value == "0")
    return TraceMode::Off;
  return *value == "full" ? TraceMode::Full : TraceMode::Short;
}

TraceMode trace_mode() {
  int setting = trace_mode_setting.load(std::memory_order_relaxed);
  if (setting == 0) {
    // Threads that race here read the same variable and store the same value.
    const char* value = std::getenv("TEST_BACKTRACE");
    std::optional<std::string> text;
    if (value != nullptr && text::is_valid_utf8(value))
      text = value;
    // Off is kept as 1, Short as 2 and Full as 3, which leaves 0 free to mean undetermined.
    setting = static_cast<int>(trace_mode_for(text)) + 1;
    trace_mode_setting.store(setting, std::memory_order_relaxed);
  }
  return static_cast<TraceMode>(setting - 1);
}

namespace {

// "thread 'NAME' panicked at FILE:LINE:COL:", the message, each on a line.
std::string report_heading(const FailurePayload& payload, SourceLocation location) {
  std::string text = "thread '";
  text += current_thread_name();
  text += "' panicked at ";
  text += location.file;
  text += ':';
  text += std::to_string(location.line);
  text += ':';
  text += std::to_string(location.column);
  text += ":\n";
  text += payload_message(payload);
  text += '\n';
  return text;
}

}  // namespace

void report_failure(const RaisedFailure& failure) {
  // A failure raised while another one of the thread propagates gets every frame.
  std::optional<TraceMode> mode;
  // run_hook has already counted this failure, so 1 is the failure itself and 2 means that an
  // earlier one is still alive on the thread.
  if (!failure.no_backtrace)
    mode = thread_failures_in_progress >= 2 ? TraceMode::Full : trace_mode();

  write_report_text(report_heading(failure.payload, failure.location));
  if (!mode)
    return;

  switch (*mode) {
    case TraceMode::Off:
      // exchange hands the initial true to one caller only, so threads failing together cannot
      // both print the note.
      if (first_note.exchange(false)) {
        write_report_text(
            "note: run with `TEST_BACKTRACE=1` environment variable to display a backtrace\n");
      }
      break;
    case TraceMode::Short:
      write_report_text(current_backtrace(BacktraceForm::Short) +
                        "note: Some details are omitted, run with "
                        "`TEST_BACKTRACE=full` for a verbose backtrace.\n");
      break;
    case TraceMode::Full:
      write_report_text(current_backtrace(BacktraceForm::Full));
      break;
  }
}

namespace {

enum class FailureKind { Raised, Expectation };

// Where a counted failure went.
enum class CountedFor { Test, Expectation, NoTest, EndedTest };

// Keeps the first match or, until there is one, the first message that did not match, for
// ExpectFailure to show. With "not sorted" expected, "bad index" becomes other_message and a later
// "list is not sorted" sets matched. For a scope registered with a test, the caller holds the
// test's mutex, which guards these fields.
void take_expected(FailureExpectation& expecting, const FailurePayload& payload) noexcept {
  if (expecting.matched)
    return;
  try {
    const std::string message = payload_message(payload);
    if (message.find(expecting.substring) != std::string::npos)
      expecting.matched = true;
    else if (!expecting.other_message)
      expecting.other_message = message;
  } catch (...) {
    // Without memory for the message it matches nothing, and the expectation fails.
  }
}

// Picks one destination: an expecting scope comes before the ended state, and that before the
// test's own counts. Only the latest scope is offered the failure, and it takes it whether or not
// the text matches, so outer scopes do not see it.
CountedFor count_for_test(const FailurePayload& payload, FailureKind kind,
                          std::string& ended_test) noexcept {
  // A scope may hold a null pointer, which puts the thread outside a test just as having no scope
  // does.
  TestFailures* test = thread_test_scope != nullptr ? thread_test_scope->failures().get() : nullptr;
  if (test == nullptr) {
    if (thread_expecting == nullptr)
      return CountedFor::NoTest;
    take_expected(*thread_expecting, payload);
    return CountedFor::Expectation;
  }
  // Held while ended is read and the counts are written, so a failure either gets into the verdict
  // that end_test takes or is treated as late; it cannot fall between the two.
  std::lock_guard lock(test->mutex);
  if (test->expecting != nullptr) {
    take_expected(*test->expecting, payload);
    return CountedFor::Expectation;
  }
  if (test->ended) {
    try {
      ended_test = *test->ended;
    } catch (...) {
      ended_test.clear();
    }
    return CountedFor::EndedTest;
  }
  // Expectations are only tallied, up to a cap that prevents wrapping to 0. Of the raised failures
  // the first payload is kept and later ones are dropped.
  if (kind == FailureKind::Expectation) {
    if (test->expectations != std::numeric_limits<std::uint32_t>::max())
      ++test->expectations;
  } else if (!test->first) {
    try {
      test->first = payload;
    } catch (...) {
      // A view of a literal needs no allocation, and it leaves first set, so the failure still
      // shows in the verdict.
      test->first = std::string_view("(no memory for the failure's message)");
    }
  }
  return CountedFor::Test;
}

// Its test has ended, so its output is not reported any more: the failure goes to standard
// error, straight to the descriptor, past the thread's capture.
void report_after_test_end(std::string_view test, const FailurePayload& payload,
                           SourceLocation location) noexcept {
  // Set before anything that can throw, so the late failure is remembered even if its message
  // cannot be built.
  failed_after_end.store(true, std::memory_order_relaxed);
  try {
    write_stderr_raw("error: test " + std::string(test) +
                     " had ended when a thread it started failed:\n" +
                     report_heading(payload, location));
  } catch (...) {
    write_stderr_raw("error: a test had ended when a thread it started failed\n");
  }
}

// Returns with the failure still counted as in progress. The caller must give the count back,
// through end_reported_failure or through the Failure it throws.
CountedFor run_hook(const RaisedFailure& failure, FailureKind kind) {
  failures_in_progress.fetch_add(1, std::memory_order_relaxed);
  ++thread_failures_in_progress;
  // A failure raised by the hook itself would come back here and could recurse without end, so the
  // process stops instead.
  if (thread_in_hook)
    abort_with("thread panicked while processing panic. aborting.\n");
  thread_in_hook = true;
  std::string ended_test;
  // The test's mutex is released again when this returns, so the hook runs without it and a slow
  // report does not block the test's other threads.
  const CountedFor counted = count_for_test(failure.payload, kind, ended_test);
  if (counted == CountedFor::EndedTest)
    report_after_test_end(ended_test, failure.payload, failure.location);
  // Reported once: on standard error when the test has ended, unless the failure ends the
  // process, whose last words need the hook.
  if (counted != CountedFor::EndedTest || !failure.can_propagate)
    failure_hook.load()(failure);
  thread_in_hook = false;
  if (!failure.can_propagate)
    abort_with("thread caused non-unwinding panic. aborting.\n");
  return counted;
}

// Nothing propagates: the failure was caught already, or never thrown.
void end_reported_failure() {
  failures_in_progress.fetch_sub(1, std::memory_order_relaxed);
  --thread_failures_in_progress;
}

}  // namespace

void raise_failure(FailurePayload payload, SourceLocation location, bool can_propagate,
                   bool no_backtrace) {
  run_hook(RaisedFailure{payload, location, can_propagate, no_backtrace}, FailureKind::Raised);
  // The payload can be moved only now, as the hook read it by reference. The Counted tag makes
  // this object the owner of the count that run_hook added; the public constructor makes one
  // without a count.
  throw Failure(std::move(payload), location, Failure::Counted{});
}

void report_foreign_failure(const FailurePayload& payload, SourceLocation location) {
  // can_propagate is true so that run_hook returns instead of aborting, although nothing is thrown
  // here.
  run_hook(RaisedFailure{payload, location, true, false}, FailureKind::Raised);
  end_reported_failure();
}

bool report_failed_expectation(const FailurePayload& payload, SourceLocation location) {
  const CountedFor counted =
      run_hook(RaisedFailure{payload, location, true, false}, FailureKind::Expectation);
  end_reported_failure();
  // Also true outside a test and after the test's end, so the caller still counts those on the
  // thread.
  return counted != CountedFor::Expectation;
}

TestVerdict end_test(TestFailures& failures, std::string_view test_name) {
  // A test may end with no memory left: its name only serves a later line, which then names no
  // test, and the verdict itself needs none.
  std::string name;
  try {
    name.assign(test_name);
  } catch (const std::bad_alloc&) {
    name.clear();
  }
  std::lock_guard lock(failures.mutex);
  // Having a value here, even an empty name, is what makes later failures late. The name was
  // copied before locking, so only a move happens under the mutex.
  failures.ended = std::move(name);
  // first still has a value after the move, but count_for_test does not look at it once ended is
  // set.
  return {std::move(failures.first), std::exchange(failures.expectations, 0)};
}

bool failed_after_test_end() {
  return failed_after_end.load(std::memory_order_relaxed);
}

// Remembers the scope it replaces, so a thread's scopes form a stack. Ending them out of order
// would leave the slot pointing at a destroyed scope.
TestFailuresScope::TestFailuresScope(std::shared_ptr<TestFailures> failures) noexcept
    : failures_(std::move(failures)), outer_(thread_test_scope) {
  thread_test_scope = this;
}

TestFailuresScope::~TestFailuresScope() {
  thread_test_scope = outer_;
}

// Sharing ownership keeps the counts alive for a thread that outlasts its test, so that its late
// failure can still be recognised.
std::shared_ptr<TestFailures> current_test_failures() {
  return thread_test_scope != nullptr ? thread_test_scope->failures() : nullptr;
}

// Puts the scope at the head of its test's list, or of the thread's list outside a test. The test
// is stored in the scope so that end_expecting goes to the same list even if the thread's current
// test has changed by then.
void begin_expecting(FailureExpectation& expecting) {
  expecting.test = current_test_failures();
  if (!expecting.test) {
    expecting.outer = thread_expecting;
    thread_expecting = &expecting;
    return;
  }
  std::lock_guard lock(expecting.test->mutex);
  expecting.outer = expecting.test->expecting;
  expecting.test->expecting = &expecting;
}

void end_expecting(FailureExpectation& expecting) {
  // Threads of one test share a list and their scopes may end in any order, so the scope is
  // searched for. link is the address of the pointer to rewrite, the head or some scope's outer:
  // with 3, 2, 1 linked from the latest, removing 2 makes 3 point at 1.
  auto unlink = [&](FailureExpectation*& latest) {
    for (FailureExpectation** link = &latest; *link != nullptr; link = &(*link)->outer) {
      if (*link == &expecting) {
        *link = expecting.outer;
        return;
      }
    }
  };
  if (!expecting.test) {
    unlink(thread_expecting);
    return;
  }
  // The mutex also waits for a thread still writing to this scope; once it is unlinked, its owner
  // can read the result without a lock.
  std::lock_guard lock(expecting.test->mutex);
  unlink(expecting.test->expecting);
}

}  // namespace report::failure
