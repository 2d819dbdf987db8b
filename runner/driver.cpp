/*
 * Takes a table of tests from the command line to the process's exit status. `test_main` wraps
 * `run_test_table`, which copies the table, parses the arguments and then returns after help,
 * lists the tests or runs them. In a run, the events of the selected tests pass through
 * `handle_event`, which feeds the log file, the report writer and the shared `RunState`, in that
 * order. Output errors travel upwards as return values until `run_test_table` ends the process
 * with status 101. The capture hook and stream routing have to be in place before `console_run`
 * starts tests.
 */
#include "runner/driver.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "report/failure/failure.h"
#include "report/format/console_output.h"
#include "report/format/console_steps.h"
#include "report/format/json.h"
#include "report/format/junit.h"
#include "report/format/pretty.h"
#include "report/format/terse.h"
#include "report/text/utf8.h"
#include "runner/capture.h"
#include "runner/command_line.h"
#include "runner/process.h"
#include "runner/schedule.h"
#include "runner/selection.h"

namespace runner {

namespace {

// Junit shares the pretty writer here: both cases leave the switch and reach the final return, so
// a listing asked for in that format comes out as plain text.
std::unique_ptr<report::format::ReportWriter> listing_writer(ReportFormat format) {
  auto out = report::format::ConsoleOutput::for_listing();
  switch (format) {
    case ReportFormat::Terse:
      return std::make_unique<report::format::TerseWriter>(std::move(out),
                                                           report::format::ConsoleSettings{});
    case ReportFormat::Json:
      return std::make_unique<report::format::JsonWriter>(std::move(out));
    case ReportFormat::Pretty:
    case ReportFormat::Junit:
      break;
  }
  // The empty timing argument fits a listing, where no test runs and no time can be shown.
  return std::make_unique<report::format::PrettyWriter>(
      std::move(out), report::format::ConsoleSettings{}, std::nullopt);
}

// Only the pretty writer receives `options.timing`; the JSON and JUnit writers take neither it nor
// the console settings.
std::unique_ptr<report::format::ReportWriter> run_writer(const RunOptions& options,
                                                         report::format::ConsoleSettings settings) {
  auto out = report::format::ConsoleOutput::for_run();
  switch (options.format) {
    case ReportFormat::Pretty:
      break;
    case ReportFormat::Terse:
      return std::make_unique<report::format::TerseWriter>(std::move(out), settings);
    case ReportFormat::Json:
      return std::make_unique<report::format::JsonWriter>(std::move(out));
    case ReportFormat::Junit:
      return std::make_unique<report::format::JunitWriter>(std::move(out));
  }
  return std::make_unique<report::format::PrettyWriter>(std::move(out), settings, options.timing);
}

const char* type_word(TestFunctionKind kind) {
  return kind == TestFunctionKind::FixedBench || kind == TestFunctionKind::OwnedBench ? "benchmark"
                                                                                      : "test";
}

std::string result_text(const TestDescription& test, const TestOutcome& outcome) {
  using Kind = TestOutcome::Kind;
  switch (outcome.kind) {
    case Kind::Ok:
      return "ok";
    case Kind::Failed:
      return "failed";
    case Kind::FailedWithMessage:
      return "failed: " + outcome.message;
    case Kind::Ignored:
      // With an ignore message of "slow" the text is "ignored: slow"; without one it is the bare
      // word.
      return test.ignore_message ? "ignored: " + *test.ignore_message : "ignored";
    case Kind::Bench:
      return bench::format_bench_result(outcome.bench);
    case Kind::TimeFailed:
      return "failed (time limit exceeded)";
  }
  // Reached only if `kind` holds a value outside the enumerators, since every case above returns.
  return {};
}

// Three writes: the result with the name, the time when the test carries one, the line feed.
IoStatus write_log_line(LogFile& log, const FinishedTest& finished) {
  // A passing test `math::adds` with no time gives the line "ok math::adds". The first failed
  // write ends the function, which can leave a partial line in the log.
  if (auto error =
          log.write(result_text(finished.desc, finished.outcome) + " " + finished.desc.name))
    return error;
  if (finished.exec_time) {
    if (auto error =
            log.write(" <" + report::format::format_seconds(*finished.exec_time, 3) + "s>"))
      return error;
  }
  return log.write("\n");
}

// Moves the description and output out of `finished` for every outcome but Bench, which only
// raises a counter. Callers must therefore be done with those fields before calling it.
void count_result(RunState& state, FinishedTest& finished) {
  using Kind = TestOutcome::Kind;
  switch (finished.outcome.kind) {
    case Kind::Ok:
      ++state.passed;
      state.successes.emplace_back(std::move(finished.desc), std::move(finished.output));
      break;
    case Kind::Failed:
      ++state.failed;
      state.failures.emplace_back(std::move(finished.desc), std::move(finished.output));
      break;
    case Kind::FailedWithMessage:
      ++state.failed;
      // The failure message joins the captured output, so whoever prints the stored output shows
      // both: output "x\n" with message "bad" is kept as "x\nnote: bad".
      state.failures.emplace_back(std::move(finished.desc),
                                  std::move(finished.output) + "note: " + finished.outcome.message);
      break;
    case Kind::Ignored:
      ++state.ignored;
      state.ignored_tests.emplace_back(std::move(finished.desc), std::move(finished.output));
      break;
    case Kind::Bench:
      ++state.measured;
      break;
    case Kind::TimeFailed:
      ++state.failed;
      state.time_limit_failures.emplace_back(std::move(finished.desc), std::move(finished.output));
      break;
  }
}

// Returns the first write error and leaves the test uncounted in that case, so the counters cover
// only results that were fully written.
IoStatus handle_event(const RunEvent& event, report::format::ReportWriter& writer,
                      RunState& state) {
  if (auto* started = std::get_if<TestStarted>(&event))
    return writer.test_start(started->test);
  if (auto* timed_out = std::get_if<TestTimedOut>(&event)) {
    return writer.test_timeout(timed_out->test);
  }
  // Although the event is const, the result it refers to is mutable; `count_result` relies on that
  // to move strings out of it.
  FinishedTest& finished = std::get<TestFinished>(event).finished;
  if (state.log) {
    if (auto error = write_log_line(*state.log, finished))
      return error;
  }
  if (auto error = writer.test_result(finished.desc, finished.outcome, finished.exec_time,
                                      finished.output, state)) {
    return error;
  }
  // Has to come last: the log and the writer read the description and output that this call moves
  // away. It also means the writer sees the counters as they were before this test.
  count_result(state, finished);
  return std::nullopt;
}

// Raised failures that can take no other way out are reported after the test's captured
// output has been written, so nothing of the test is lost and nothing else interleaves.
report::failure::FailureHook previous_hook = nullptr;

void capture_flush_hook(const report::failure::RaisedFailure& failure) {
  if (failure.can_propagate) {
    previous_hook(failure);
    return;
  }
  // Held for good: the process aborts after the report.
  flockfile(stderr);
  // These locks belong to the thread and can be taken again by it, so the writes below still go
  // through while other threads wait.
  flockfile(stdout);
  // Detaches the capture from this thread before the report is made, and yields the one that was
  // installed so its bytes can be written out.
  CaptureRef capture = install_capture(nullptr);
  if (capture) {
    std::lock_guard lock(capture->mutex);
    // A poisoned buffer is skipped, but the failure itself is still reported below.
    if (!capture->poisoned) {
      std::fwrite(capture->bytes.data(), 1, capture->bytes.size(), stdout);
      // An abort need not flush stdio buffers, so the bytes are pushed out now. The capture's
      // mutex is released at the end of this block, before the previous hook runs.
      std::fflush(stdout);
    }
  }
  previous_hook(failure);
}

// Installing twice would store `capture_flush_hook` as its own `previous_hook`, and the first
// failure would then recurse without end; the once flag rules that out.
void install_capture_flush_hook() {
  static std::once_flag once;
  std::call_once(once,
                 [] { previous_hook = report::failure::set_failure_hook(&capture_flush_hook); });
}

// Tests abandoned after an output error may still be running, so the process ends without
// running static destructors under their feet.
[[noreturn]] void exit_with_failure() {
  // `_exit` skips stdio's own flushing along with the destructors, so buffered output has to be
  // written by hand first.
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(101);
}

[[noreturn]] void exit_with_io_error(const IoError& error) {
  std::fprintf(stderr, "error: io error when listing tests: %s\n", diagnostic_form(error).c_str());
  exit_with_failure();
}

std::vector<std::string> collect_arguments() {
  std::vector<std::string> arguments = process_arguments();
  for (const auto& argument : arguments) {
    if (!report::text::is_valid_utf8(argument)) {
      // The first bad argument ends the run before parsing; the lossy form keeps the message
      // itself printable.
      report::failure::raise_failure(
          "argument is not valid Unicode: " + report::text::utf8_lossy(argument),
          {__FILE__, __LINE__, 1});
    }
  }
  return arguments;
}

// Longest benchmark name in bytes, or 0 when there are no benchmarks. `console_run` calls it
// before selection, so a benchmark that is later filtered out still counts towards the width.
std::size_t benchmark_name_width(const std::vector<TestRecord>& records) {
  std::size_t width = 0;
  for (const auto& record : records) {
    if (record.function.is_benchmark_kind())
      width = std::max(width, record.desc.name.size());
  }
  return width;
}

}  // namespace

// Gives the caller its own records to filter, reorder and move from, leaving the table untouched.
// Only the two fixed kinds are accepted; any other raises a failure naming the entry.
std::vector<TestRecord> copy_table(TestTable table) {
  std::vector<TestRecord> records;
  records.reserve(table.size());
  for (const TestRecord* record : table) {
    TestFunctionKind kind = record->function.kind;
    if (kind != TestFunctionKind::FixedTest && kind != TestFunctionKind::FixedBench) {
      report::failure::raise_failure(
          "the test table entry " + record->desc.name +
              " has a function kind that a table cannot hold (only plain tests and benchmarks)",
          {__FILE__, __LINE__, 1});
    }
    records.push_back(*record);
  }
  return records;
}

IoStatus console_listing(const RunOptions& options, std::vector<TestRecord> records) {
  auto writer = listing_writer(options.format);
  std::optional<LogFile> log;
  if (options.logfile) {
    // Created before the writer starts, so a log that cannot be opened ends the listing before its
    // first line.
    auto created = LogFile::create(*options.logfile);
    if (!created.ok())
      return created.error();
    log.emplace(std::move(created.value()));
  }
  if (auto error = writer->listing_start())
    return error;
  select_tests(options, records);
  ListingTotals totals;
  for (const auto& record : records) {
    const char* word = type_word(record.function.kind);
    // Going through `string_view` compares characters, where two `const char*` would compare
    // addresses. Ignored tests are counted on top of their kind: two tests, one of them ignored,
    // and one benchmark give tests 2, benchmarks 1, ignored 1.
    ++(std::string_view(word) == "benchmark" ? totals.benchmarks : totals.tests);
    if (record.desc.ignore)
      ++totals.ignored;
    if (auto error = writer->listed_test(record.desc, word))
      return error;
    if (log) {
      if (auto error = log->write(std::string(word) + " " + record.desc.name + "\n"))
        return error;
    }
  }
  return writer->listing_end(totals);
}

// Gives an error when output fails, otherwise the verdict of the writer's `run_end`, where false
// makes the process exit with failure.
IoResult<bool> console_run(const RunOptions& options, std::vector<TestRecord> records) {
  report::format::ConsoleSettings settings;
  settings.name_width = benchmark_name_width(records);
  std::uint64_t threads = options.test_threads ? *options.test_threads : default_concurrency();
  settings.concurrent = threads >= 2;
  switch (options.color) {
    case ColorChoice::Always:
      settings.use_color = true;
      break;
    case ColorChoice::Never:
      settings.use_color = false;
      break;
    case ColorChoice::Auto:
      settings.use_color = !options.nocapture && stdout_is_terminal();
      break;
  }
  auto writer = run_writer(options, settings);
  RunState state;
  state.show_output = options.show_output;
  if (options.logfile) {
    auto created = LogFile::create(*options.logfile);
    if (!created.ok())
      return created.error();
    state.log.emplace(std::move(created.value()));
  }
  auto start = std::chrono::steady_clock::now();
  // Taken before `select_tests` can shrink the list and before the records are moved away;
  // `filtered_out` depends on it. With 10 records and 7 selected it becomes 3.
  std::size_t table_size = records.size();
  select_tests(options, records);
  Selection selection = build_selection(options, std::move(records));
  state.filtered_out = table_size - selection.total();
  auto seed = shuffle_seed(options);
  state.total = selection.total();
  if (auto error = writer->run_start(state.total, seed))
    return *error;
  // Only `selection.tests` is shuffled, after the seed has been handed to `run_start` for the
  // report.
  if (seed)
    shuffle_order(*seed, selection.tests);
  auto handler = [&](const RunEvent& event) { return handle_event(event, *writer, state); };
  if (auto error = run_selection(options, selection, handler, LoopSettings{threads})) {
    return *error;
  }
  state.exec_time = Duration::between(start, std::chrono::steady_clock::now());
  // A run that stops at the first failure may leave tests unreported, so the count is checked only
  // without `fail_fast`. Otherwise a lost or doubled result raises a failure instead of passing
  // unnoticed.
  if (!options.fail_fast && state.current_test_count() != state.total) {
    report::failure::raise_failure("the run reported " +
                                       std::to_string(state.current_test_count()) +
                                       " results for " + std::to_string(state.total) + " tests",
                                   {__FILE__, __LINE__, 1});
  }
  return writer->run_end(state);
}

void run_test_table(TestTable table) {
  std::vector<std::string> arguments = collect_arguments();
  std::vector<TestRecord> records = copy_table(table);
  ParseResult parsed = parse_command_line(arguments);
  if (std::holds_alternative<HelpShown>(parsed))
    return;
  // A refused command line exits with the same status 101 as failed tests.
  if (auto* refused = std::get_if<CommandLineError>(&parsed)) {
    std::fprintf(stderr, "error: %s\n", refused->message.c_str());
    exit_with_failure();
  }
  const RunOptions& options = std::get<RunOptions>(parsed);
  if (options.list) {
    if (auto error = console_listing(options, std::move(records)))
      exit_with_io_error(*error);
    return;
  }
  // Done before `console_run` so that the first test already runs with capturing in place; with
  // `nocapture` neither step is taken.
  if (!options.nocapture) {
    install_capture_flush_hook();
    route_standard_streams();
  }
  auto result = console_run(options, std::move(records));
  if (!result.ok())
    exit_with_io_error(result.error());
  if (!result.value())
    exit_with_failure();
}

// Returns 0 after help, a listing or a successful run, and otherwise does not return. A `Failure`
// has already been reported when raised, while any other exception has not, so the last handler
// reports it before exiting.
int test_main(TestTable table) {
  try {
    run_test_table(table);
  } catch (report::failure::Failure&) {
    // Reported when raised; tests may still be running, as after a refused thread start.
    exit_with_failure();
  } catch (...) {
    report::failure::report_foreign_failure(report::failure::payload_of_current_exception(),
                                            {__FILE__, __LINE__, 1});
    exit_with_failure();
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace runner
