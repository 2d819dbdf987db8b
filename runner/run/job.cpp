#include "runner/run/job.h"

#include <chrono>
#include <cstring>
#include <iostream>

#include "bench/bench_timer.h"
#include "report/failure/failure.h"
#include "runner/capture/output_capture.h"
#include "runner/process/fatal_signals.h"
#include "runner/process/in_flight.h"
#include "runner/run/classify.h"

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

// Calls the test, catching every failure; gives the payload of a failure or of a returned
// error, nothing on success. Exceptions raised without the runner's raise are reported here,
// at the test's own location.
std::optional<report::failure::FailurePayload> call_guarded(
    const data::TestDescription& desc, const std::function<data::TestResult()>& call) {
  try {
    data::TestResult result = call();
    if (result.is_success())
      return std::nullopt;
    // On a line of its own in the test's output, so the failures section shows why.
    capture::write_through_capture(capture::StdStream::Err,
                                   "the test returned an error: " + *result.error_text() + "\n");
    return report::failure::FailurePayload(*result.error_text());
  } catch (report::failure::Failure& failure) {
    return failure.take_payload();
  } catch (...) {
    if (process::handling_thread_exit())
      throw;
    report::failure::FailurePayload payload = report::failure::payload_of_current_exception();
    report::failure::report_foreign_failure(
        payload, {desc.source_file, static_cast<std::uint32_t>(desc.start_line),
                  static_cast<std::uint32_t>(desc.start_column)});
    return payload;
  }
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
  ResultChannel::Sender sender;
  bool nocapture;
  std::optional<data::TimingOptions> timing;
  data::FinishedTest finished;

  // The test's whole life on its thread: the result goes out only once nothing of the test can
  // fail any more, so the run loop need not wait for the thread's end to report it.
  void run_and_send() {
    process::ThreadEnd end;
    try {
      run();
    } catch (...) {
      if (process::handling_thread_exit())
        throw;
      end.failed = true;
    }
    apply_thread_end(end, finished);
    sender.send(std::move(finished));
  }

  void run() {
    auto buffer = std::make_shared<capture::CaptureBuffer>();
    process::InFlightTest in_flight(test.desc.name, buffer);
    if (!nocapture)
      capture::install_capture(buffer);
    std::optional<Clock::time_point> start;
    if (timing)
      start = Clock::now();
    std::optional<report::failure::FailurePayload> payload;
    try {
      payload = call_guarded(test.desc, [&] { return run_test_entry(test.function); });
    } catch (...) {
      // Only the unwinding of a test that ended its own thread gets here; the test still gets
      // its one result.
      capture::install_capture(nullptr);
      sender.send(data::FinishedTest{
          number, test.desc, test.function.kind,
          data::TestOutcome::failed_with_message("the test ended its thread before it returned"),
          std::nullopt, buffer->take()});
      throw;
    }
    std::optional<data::Duration> exec_time;
    if (start)
      exec_time = data::Duration::between(*start, Clock::now());
    if (!nocapture)
      capture::install_capture(nullptr);
    // A failure of a thread the test started and nobody joined counts as the test's own.
    if (!payload)
      payload = buffer->take_helper_failure();
    data::TestOutcome outcome =
        classify(test.desc, payload ? &*payload : nullptr, timing, exec_time);
    payload.reset();
    in_flight.end();  // the name moves into the result
    finished =
        data::FinishedTest{number,    std::move(test.desc), test.function.kind, std::move(outcome),
                           exec_time, buffer->take()};
  }
};

void measure_benchmark(const settings::RunOptions& options, data::TestNumber number,
                       data::TestRecord& test, const ResultChannel::Sender& sender) {
  process::guard_main_thread_stack();
  auto buffer = std::make_shared<capture::CaptureBuffer>();
  process::InFlightTest in_flight(test.desc.name, buffer);
  if (!options.nocapture)
    capture::install_capture(buffer);
  bench::BenchTimer timer(bench::BenchMode::Automatic);
  auto payload = call_guarded(test.desc, [&]() -> data::TestResult {
    if (test.function.kind == data::TestFunctionKind::FixedBench)
      return test.function.fixed_bench(timer);
    data::OwnedBenchFn callable = std::move(*test.function.owned_bench);
    return callable(timer);
  });
  if (!options.nocapture)
    capture::install_capture(nullptr);
  if (!payload)
    payload = buffer->take_helper_failure();
  data::TestOutcome outcome = payload ? data::TestOutcome::failed()
                                      : data::TestOutcome::measured(bench::bench_result(timer));
  sender.send(data::FinishedTest{number, test.desc, test.function.kind, std::move(outcome),
                                 std::nullopt, buffer->take()});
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
  const std::string_view name = test.desc.name;
  // Should anything of the job itself fail before the test's result is made, this one goes out,
  // turned into a failure: the run never waits for a result that does not come.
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
