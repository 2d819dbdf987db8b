#include "runner/run/job.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "bench/bench_timer.h"
#include "report/failure/expectations.h"
#include "report/failure/failure.h"
#include "runner/capture/output_capture.h"
#include "runner/process/fatal_signals.h"
#include "runner/process/in_flight.h"
#include "runner/process/process_exit.h"
#include "runner/run/classify.h"
#include "runner/run/set_up.h"
#include "runner/test_options.h"

namespace runner::run {

namespace {

using Clock = std::chrono::steady_clock;

// The runner's entry frame of every test call; short backtraces end here.
[[gnu::noinline]] data::TestResult run_test_entry(data::TestFunction& function) {
  switch (function.kind) {
    case data::TestFunctionKind::FixedTest:
      return function.fixed_test();
    case data::TestFunctionKind::OwnedTest: {
      data::OwnedTestFn callable = std::move(*function.owned_test);
      return callable();
    }
    case data::TestFunctionKind::FixedBenchAsTest:
    case data::TestFunctionKind::FixedBench: {
      bench::BenchTimer timer(bench::BenchMode::SingleIteration);
      return function.fixed_bench(timer);
    }
    case data::TestFunctionKind::OwnedBenchAsTest:
    case data::TestFunctionKind::OwnedBench: {
      bench::BenchTimer timer(bench::BenchMode::SingleIteration);
      data::OwnedBenchFn callable = std::move(*function.owned_bench);
      return callable(timer);
    }
  }
  return data::TestResult::success();
}

std::optional<report::failure::FailurePayload> payload_of_result(const data::TestResult& result) {
  if (result.is_success())
    return std::nullopt;
  // On a line of its own in the test's output, so the failures section shows why.
  capture::write_through_capture(capture::StdStream::Err,
                                 "the test returned an error: " + *result.error_text() + "\n");
  return report::failure::FailurePayload(*result.error_text());
}

// Calls the test, catching every failure; gives the payload of a failure or of a returned
// error, nothing on success or on a skip, which it leaves in `skipped`. Exceptions raised
// without the runner's raise are reported here, at the test's own location.
std::optional<report::failure::FailurePayload> call_guarded(
    const data::TestDescription& desc, const std::function<data::TestResult()>& call,
    std::optional<data::TestSkipped>& skipped) {
  try {
    return payload_of_result(call());
  } catch (report::failure::Failure& failure) {
    return failure.take_payload();
  } catch (data::TestSkipped& skip) {
    // Checks that failed before the skip still fail the test.
    if (auto failed = payload_of_result(::runner::detail::expectations_result()))
      return failed;
    skipped = std::move(skip);
    return std::nullopt;
  } catch (...) {
    if (process::handling_thread_exit())
      throw;
    try {
      report::failure::FailurePayload payload = report::failure::payload_of_current_exception();
      report::failure::report_foreign_failure(
          payload, {desc.source_file, static_cast<std::uint32_t>(desc.start_line),
                    static_cast<std::uint32_t>(desc.start_column)});
      return payload;
    } catch (const std::bad_alloc&) {
      // No memory for the report: a fixed line says why the test failed.
      capture::write_through_capture(capture::StdStream::Err,
                                     "the test failed, and no memory was left to report why\n");
      return report::failure::FailurePayload(std::string_view("out of memory"));
    }
  }
}

// What the test is classified with: the first failure raised on any of its threads, also one
// that was caught; else what its call ended with (a returned error, an exception of another
// kind); else the expectations that failed, also on threads other than its own.
std::optional<report::failure::FailurePayload> test_payload(
    report::failure::TestVerdict verdict,
    std::optional<report::failure::FailurePayload> call_payload) {
  if (verdict.first)
    return std::move(verdict.first);
  if (call_payload)
    return call_payload;
  if (verdict.expectations != 0)
    return report::failure::FailurePayload(
        report::failure::failed_expectations_text(verdict.expectations));
  return std::nullopt;
}

// A child that the test forked comes back here as a copy of the test's thread. It leaves the run
// to its parent and ends at once, as a process of its own: 0 when the test passed in it, 101 when
// it failed. Nothing of the run is touched on the way, since the threads that held its locks at the
// fork are not in the child.
void leave_if_forked_child(bool failed) {
  if (process::in_forked_child())
    process::exit_now(failed ? 101 : 0);
}

// The outcome of a test whose result found no memory to be made in full, from a message made
// while there was memory.
data::TestOutcome out_of_memory_outcome(std::string& message) noexcept {
  data::TestOutcome outcome;
  outcome.kind = data::TestOutcome::Kind::FailedWithMessage;
  outcome.message = std::move(message);
  return outcome;
}

// A tear-down that fails after the test's call fails the test, unless the call did already.
void leave_shared_set_ups_guarded(const data::TestDescription& desc,
                                  std::optional<report::failure::FailurePayload>& payload) {
  std::optional<data::TestSkipped> not_skipped;
  auto left = call_guarded(
      desc,
      [&] {
        leave_shared_set_ups(desc);
        return data::TestResult::success();
      },
      not_skipped);
  if (left && !payload)
    payload = std::move(left);
}

// What a test did to the standard streams stays with it: the next test starts from the state the
// streams are created with. The driver's thread does it before it starts each test, and writes
// only what differs, so tests running meanwhile that leave the streams alone see no change.
void reset_stream(std::ostream& stream, std::ios_base::fmtflags flags) {
  if (stream.exceptions() != std::ios_base::goodbit)
    stream.exceptions(std::ios_base::goodbit);
  if (stream.rdstate() != std::ios_base::goodbit)
    stream.clear();
  if (stream.flags() != flags)
    stream.flags(flags);
  if (stream.fill() != ' ')
    stream.fill(' ');
  if (stream.precision() != 6)
    stream.precision(6);
  if (stream.width() != 0)
    stream.width(0);
}

void reset_standard_streams() {
  capture::restore_standard_streams();
  constexpr auto standard = std::ios_base::skipws | std::ios_base::dec;
  reset_stream(std::cout, standard);
  reset_stream(std::cerr, standard | std::ios_base::unitbuf);
  reset_stream(std::clog, standard);
}

struct TestJob {
  data::TestNumber number;
  data::TestRecord test;
  ResultChannel::Sender sender;  // holds the room the result takes in the channel
  bool nocapture;
  std::optional<data::TimingOptions> timing;
  // Made before the test runs and only filled in afterwards, so that a test that leaves no
  // memory still gets its result through; so is the message for a result that found none.
  data::FinishedTest finished;
  std::string out_of_memory_message = "out of memory";
  process::TestThreadMark mark{};

  // The test's whole life on its thread: the result goes out only once nothing of the test can
  // fail any more, so the run loop need not wait for the thread's end to report it.
  void run_and_send() {
    process::ThreadEnd end;
    try {
      run();
    } catch (const std::bad_alloc&) {
      finished.outcome = out_of_memory_outcome(out_of_memory_message);
    } catch (...) {
      if (process::handling_thread_exit())
        throw;
      end.failed = true;
    }
    try {
      apply_thread_end(end, finished);
    } catch (const std::bad_alloc&) {
      finished.outcome = out_of_memory_outcome(out_of_memory_message);
    }
    sender.send(std::move(finished));
  }

  void run() {
    auto buffer = std::make_shared<capture::CaptureBuffer>();
    process::InFlightTest in_flight(test.desc.name, buffer);
    if (!nocapture)
      capture::install_capture(buffer);
    std::optional<report::failure::TestFailuresScope> counting(std::in_place,
                                                               capture::failures_of(buffer));
    std::optional<Clock::time_point> start;
    if (timing)
      start = Clock::now();
    std::optional<report::failure::FailurePayload> payload;
    std::optional<data::TestSkipped> skipped;
    try {
      payload = call_guarded(
          test.desc,
          [&] {
            enter_shared_set_ups(test.desc);
            return run_test_entry(test.function);
          },
          skipped);
    } catch (...) {
      leave_if_forked_child(true);
      // Only the unwinding of a test that ended its own thread gets here; the test still gets
      // its one result.
      capture::install_capture(nullptr);
      counting.reset();
      report::failure::end_test(buffer->failures, test.desc.name);
      sender.send(data::FinishedTest{
          number, test.desc, test.function.kind,
          data::TestOutcome::failed_with_message("the test ended its thread before it returned"),
          std::nullopt, buffer->take()});
      throw;
    }
    leave_if_forked_child(payload.has_value());
    if (start)
      finished.exec_time = data::Duration::between(*start, Clock::now());
    leave_shared_set_ups_guarded(test.desc, payload);
    if (!nocapture)
      capture::install_capture(nullptr);
    counting.reset();
    payload = test_payload(report::failure::end_test(buffer->failures, test.desc.name),
                           std::move(payload));
    try {
      finished.outcome = skipped && !payload ? classify_skip(finished.desc, *skipped)
                                             : classify(test.desc, payload ? &*payload : nullptr,
                                                        timing, finished.exec_time);
    } catch (const std::bad_alloc&) {
      finished.outcome = out_of_memory_outcome(out_of_memory_message);
    }
    payload.reset();
    finished.output = buffer->take();
  }
};

void measure_benchmark(const settings::RunOptions& options, data::TestNumber number,
                       data::TestRecord& test, ResultChannel::Sender& sender) {
  process::guard_main_thread_stack();
  auto buffer = std::make_shared<capture::CaptureBuffer>();
  process::InFlightTest in_flight(test.desc.name, buffer);
  if (!options.nocapture)
    capture::install_capture(buffer);
  bench::BenchTimer timer(bench::BenchMode::Automatic);
  std::optional<report::failure::FailurePayload> payload;
  std::optional<data::TestSkipped> skipped;
  {
    const report::failure::TestFailuresScope counting(capture::failures_of(buffer));
    payload = call_guarded(
        test.desc,
        [&]() -> data::TestResult {
          enter_shared_set_ups(test.desc);
          if (test.function.kind == data::TestFunctionKind::FixedBench)
            return test.function.fixed_bench(timer);
          data::OwnedBenchFn callable = std::move(*test.function.owned_bench);
          return callable(timer);
        },
        skipped);
    leave_shared_set_ups_guarded(test.desc, payload);
  }
  leave_if_forked_child(payload.has_value());
  if (!options.nocapture)
    capture::install_capture(nullptr);
  payload =
      test_payload(report::failure::end_test(buffer->failures, test.desc.name), std::move(payload));
  data::TestOutcome outcome = payload   ? data::TestOutcome::failed()
                              : skipped ? classify_skip(test.desc, *skipped)
                                        : data::TestOutcome::measured(bench::bench_result(timer));
  sender.send(data::FinishedTest{number, test.desc, test.function.kind, std::move(outcome),
                                 std::nullopt, buffer->take()});
}

// A test that keeps all memory to itself leaves none for the start of the next test's thread,
// which the C library does not survive ("Fatal glibc error: ... out of memory"). So a run that
// finds none left ends before it starts another test, with a clear error. The block is larger
// than any that a thread keeps at hand for reuse, so it has to come from the memory the process
// shares. It is the driver's memory that is tried; a new thread may draw on other memory, which
// the check cannot see, so a thread start may still fail.
void make_sure_memory_is_left() {
  constexpr std::size_t probe_size = 4096;
  void* probe = std::malloc(probe_size);
  if (probe == nullptr)
    process::end_out_of_memory();
  std::free(probe);
}

}  // namespace

std::optional<process::TestThread> start_test(const settings::RunOptions& options,
                                              bool treat_as_ignored, data::TestNumber number,
                                              data::TestRecord test, ResultChannel::Sender sender,
                                              process::CpuPin* pin) {
  if (treat_as_ignored || test.desc.ignore) {
    sender.send(data::FinishedTest{number,
                                   std::move(test.desc),
                                   test.function.kind,
                                   data::TestOutcome::ignored(),
                                   std::nullopt,
                                   {}});
    return std::nullopt;
  }
  reset_standard_streams();
  if (test.function.is_benchmark_kind()) {
    measure_benchmark(options, number, test, sender);
    return std::nullopt;
  }
  make_sure_memory_is_left();
  const std::string_view name = test.desc.name;
  // The result is made here and only filled in once the test has run: it goes out whatever the
  // test leaves of memory, and should anything of the job itself fail, it goes out as a failure.
  // The run never waits for a result that does not come.
  data::FinishedTest unfinished{
      number, test.desc, test.function.kind, data::TestOutcome::ok(), std::nullopt, {}};
  auto job =
      std::make_shared<TestJob>(TestJob{number, std::move(test), std::move(sender),
                                        options.nocapture, options.timing, std::move(unfinished)});
  auto started = process::spawn_named_thread(
      name, [job] { job->run_and_send(); }, pin);
  if (auto* thread = std::get_if<process::TestThread>(&started))
    return std::move(*thread);
  int error = std::get<int>(started);
  if (error == EAGAIN) {
    // A test that ends its thread here has sent its result on the way out; the driver's thread
    // goes on with the run, on its usual CPU mask while the test runs.
    process::guard_main_thread_stack();
    if (pin != nullptr)
      pin->pause();
    process::run_surviving_thread_end(
        [](void* context) { static_cast<TestJob*>(context)->run_and_send(); }, job.get());
    if (pin != nullptr)
      pin->resume();
    return std::nullopt;
  }
  report::failure::raise_failure(
      std::string("failed to spawn thread to run test: ") + std::strerror(error),
      {__FILE__, __LINE__, 1});
}

void apply_thread_end(const process::ThreadEnd& end, data::FinishedTest& finished) {
  if (end.failed && finished.outcome.kind == data::TestOutcome::Kind::Ok) {
    finished.outcome = data::TestOutcome::failed_with_message("panicked after reporting success");
  }
}

void join_test(std::optional<process::TestThread> thread, data::FinishedTest& finished) {
  if (!thread)
    return;
  apply_thread_end(thread->join(), finished);
}

}  // namespace runner::run
