#include "report/failure/failure.h"

#include <cxxabi.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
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

}  // namespace

std::optional<std::string_view> payload_text(const FailurePayload& payload) {
  if (auto* owned = std::get_if<std::string>(&payload))
    return std::string_view(*owned);
  if (auto* fixed = std::get_if<std::string_view>(&payload))
    return *fixed;
  return std::nullopt;
}

FailurePayload payload_of_current_exception() {
  try {
    throw;
  } catch (Failure& failure) {
    return failure.take_payload();
  } catch (const std::exception& error) {
    return std::string(error.what());
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr)
      return OpaquePayload{"unknown"};
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return OpaquePayload{status == 0 && name ? name.get() : type->name()};
  }
}

Failure::Failure(Failure&& other) noexcept
    : payload_(std::move(other.payload_)),
      location_(other.location_),
      counted_(std::exchange(other.counted_, false)) {}

Failure::~Failure() {
  if (!counted_)
    return;
  failures_in_progress.fetch_sub(1, std::memory_order_relaxed);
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
    setting = static_cast<int>(trace_mode_for(text)) + 1;
    trace_mode_setting.store(setting, std::memory_order_relaxed);
  }
  return static_cast<TraceMode>(setting - 1);
}

void report_failure(const RaisedFailure& failure) {
  // A failure raised while another one of the thread propagates gets every frame.
  std::optional<TraceMode> mode;
  if (!failure.no_backtrace)
    mode = thread_failures_in_progress >= 2 ? TraceMode::Full : trace_mode();

  std::string text = "thread '";
  text += current_thread_name();
  text += "' panicked at ";
  text += failure.location.file;
  text += ':';
  text += std::to_string(failure.location.line);
  text += ':';
  text += std::to_string(failure.location.column);
  text += ":\n";
  auto message = payload_text(failure.payload);
  text += message ? *message : std::string_view("(failure payload is not a text)");
  text += '\n';
  write_report_text(text);
  if (!mode)
    return;

  switch (*mode) {
    case TraceMode::Off:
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

void run_hook(const RaisedFailure& failure) {
  failures_in_progress.fetch_add(1, std::memory_order_relaxed);
  ++thread_failures_in_progress;
  if (thread_in_hook)
    abort_with("thread panicked while processing panic. aborting.\n");
  thread_in_hook = true;
  failure_hook.load()(failure);
  thread_in_hook = false;
  if (!failure.can_propagate)
    abort_with("thread caused non-unwinding panic. aborting.\n");
}

}  // namespace

void raise_failure(FailurePayload payload, SourceLocation location, bool can_propagate,
                   bool no_backtrace) {
  run_hook(RaisedFailure{payload, location, can_propagate, no_backtrace});
  throw Failure(std::move(payload), location, Failure::Counted{});
}

void report_foreign_failure(const FailurePayload& payload, SourceLocation location) {
  run_hook(RaisedFailure{payload, location, true, false});
  // Nothing propagates any more: the boundary has caught it already.
  failures_in_progress.fetch_sub(1, std::memory_order_relaxed);
  --thread_failures_in_progress;
}

}  // namespace report::failure
