#include "runner/run/driver.h"
#include "runner/run/front_end.h"

#include "runner/run_test_table.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <variant>

#include "report/failure/failure.h"
#include "report/format/log_file.h"
#include "report/format/log_writer.h"
#include "report/text/utf8.h"
#include "runner/capture/fd_route.h"
#include "runner/capture/output_capture.h"
#include "runner/process/environment.h"
#include "runner/process/process_exit.h"
#include "runner/process/termination_signals.h"
#include "runner/run/registry.h"
#include "runner/run/schedule.h"
#include "runner/run/selection.h"
#include "runner/run/writer_setup.h"
#include "runner/settings/command_line.h"
#include "runner/settings/help.h"
#include "runner/settings/option_table.h"

namespace runner::run {

namespace {

namespace format = report::format;

// Failures of the runner's own making are raised on the main thread and end the process
// through the failure report.
[[noreturn]] void raise_on_main_thread(std::string message) {
  report::failure::raise_failure(std::move(message), {__FILE__, __LINE__, 1});
}

std::optional<format::LogWriter> open_log(const settings::RunOptions& options,
                                          data::IoStatus& error) {
  if (!options.logfile)
    return std::nullopt;
  auto created = format::LogWriter::create(*options.logfile);
  if (!created.ok()) {
    error = created.error();
    return std::nullopt;
  }
  return std::move(created.value());
}

// What a run writes to: the chosen format, the log file and the report file when asked for.
struct RunWriters {
  format::ReportWriter& format;
  std::optional<format::LogWriter>& log;
  format::ReportWriter* report_file;
};

// The log line comes first, then the format's, then the report file's, then the count; the
// first error stops.
data::IoStatus handle_event(const RunEvent& event, RunWriters& writers, data::RunState& state,
                            const data::Retention& keep) {
  auto to_format_and_file = [&](auto operation) -> data::IoStatus {
    if (auto error = operation(writers.format))
      return error;
    if (writers.report_file != nullptr)
      return operation(*writers.report_file);
    return std::nullopt;
  };
  if (auto* started = std::get_if<TestStarted>(&event))
    return to_format_and_file([&](format::ReportWriter& w) { return w.test_start(started->test); });
  if (std::holds_alternative<OutputSync>(event))
    return to_format_and_file([](format::ReportWriter& w) { return w.flush(); });
  if (auto* timed_out = std::get_if<TestTimedOut>(&event)) {
    return to_format_and_file(
        [&](format::ReportWriter& w) { return w.test_timeout(timed_out->test); });
  }
  data::FinishedTest& finished = std::get<TestFinished>(event).finished;
  if (writers.log) {
    if (auto error = writers.log->test_result(finished))
      return error;
  }
  if (auto error =
          to_format_and_file([&](format::ReportWriter& w) { return w.test_result(finished); }))
    return error;
  data::count_result(state, std::move(finished), keep);
  return std::nullopt;
}

// A listing or run that did not succeed ends with status 101 the way a passing one ends: its
// caller returns the status from main or calls exit, so exit handlers and static destructors run
// (and write what they write, coverage data among it). While a test may still be running on its
// thread (one whose thread could not be joined, or that the run left behind after an output
// error or a refused thread start), the process ends here at once instead, without running them
// under its feet.
int failure_status() {
  std::fflush(stdout);
  std::fflush(stderr);
  process::end_run();
  if (process::test_threads_live())
    process::exit_now(101);
  return 101;
}

void print_io_error(const data::IoError& error) {
  std::fprintf(stderr, "error: io error when listing tests: %s\n",
               data::diagnostic_form(error).c_str());
}

int io_error_status(const data::IoError& error) {
  print_io_error(error);
  return failure_status();
}

// Defined by testrunner::unstable_features in programs built with unstable features; absent
// (a null address) in all others, the two programs of this project among them.
extern "C" [[gnu::weak]] const bool testrunner_unstable_features;

bool unstable_features_built_in() {
  return &testrunner_unstable_features != nullptr && testrunner_unstable_features;
}

std::vector<std::string> collect_arguments() {
  std::vector<std::string> arguments = process::process_arguments();
  for (const auto& argument : arguments) {
    if (!report::text::is_valid_utf8(argument))
      raise_on_main_thread("argument is not valid Unicode: " + report::text::utf8_lossy(argument));
  }
  return arguments;
}

// The console formats show the output of failed tests, and of passed ones on request, at the
// end; the machine formats need none of it then.
data::Retention retention(const settings::RunOptions& options) {
  const bool console = options.format == settings::ReportFormat::Pretty ||
                       options.format == settings::ReportFormat::Terse;
  return {console && options.show_output, console};
}

std::size_t benchmark_name_width(const std::vector<data::TestRecord>& records) {
  std::size_t width = 0;
  for (const auto& record : records) {
    if (record.function.is_benchmark_kind())
      width = std::max(width, record.desc.name.size());
  }
  return width;
}

// Writes the help text; the help request ends the program successfully whatever happens to its
// output.
void print_help(std::string_view program) {
  const std::string text = settings::help_text(program);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

data::IoStatus console_listing(const settings::RunOptions& options,
                               std::vector<data::TestRecord> records) {
  auto writer = make_listing_writer(options.format);
  data::IoStatus log_error;
  std::optional<format::LogWriter> log = open_log(options, log_error);
  if (log_error)
    return log_error;
  if (auto error = writer->listing_start())
    return error;
  select_tests(options, records);
  data::ListingTotals totals;
  for (const auto& record : records) {
    data::count_listed(totals, record.desc, record.function.kind);
    const format::ListedTest listed{record.desc, type_word(record.function.kind)};
    if (auto error = writer->listed_test(listed))
      return error;
    if (log) {
      if (auto error = log->listed_test(listed))
        return error;
    }
  }
  if (auto error = writer->listing_end(totals))
    return error;
  return writer->flush();
}

data::IoResult<bool> console_run(const settings::RunOptions& options,
                                 std::vector<data::TestRecord> records) {
  format::WriterSettings settings;
  settings.name_width = benchmark_name_width(records);
  const std::uint64_t threads =
      options.test_threads ? *options.test_threads : settings::default_concurrency();
  settings.concurrent = threads >= 2;
  // Descriptor 1 is still the real one here.
  settings.use_color =
      decide_use_color(options.color, !options.nocapture, process::stdout_is_terminal());
  settings.show_output = options.show_output;
  settings.timing = options.timing;
  // Before the writers, which write to its copy of descriptor 1, and gone after them.
  capture::DescriptorRoute route(!options.nocapture);
  auto writer = make_run_writer(options.format, settings, route.report_fd());
  data::RunState state;
  data::IoStatus log_error;
  std::optional<format::LogWriter> log = open_log(options, log_error);
  if (log_error)
    return *log_error;
  std::unique_ptr<format::ReportWriter> report_file;
  if (options.xml_output_file || options.json_output_file) {
    auto created = options.xml_output_file
                       ? make_report_file_writer(*options.xml_output_file, settings)
                       : make_report_file_writer(*options.json_output_file, settings,
                                                 settings::ReportFormat::Json);
    if (!created.ok())
      return created.error();
    report_file = std::move(created.value());
  }
  if (options.shard_status_file) {
    if (auto error = format::touch_file(*options.shard_status_file))
      return *error;
  }
  RunWriters writers{*writer, log, report_file.get()};
  const auto start = std::chrono::steady_clock::now();
  const std::size_t table_size = records.size();
  select_tests(options, records);
  Selection selection = build_selection(options, std::move(records));
  state.filtered_out = table_size - selection.total();
  const auto seed = shuffle_seed(options);
  state.total = selection.total();
  for (format::ReportWriter* each : {writer.get(), report_file.get()}) {
    if (each == nullptr)
      continue;
    if (auto error = each->run_start({state.total, seed}))
      return *error;
  }
  if (seed)
    shuffle_order(*seed, selection.tests);
  const data::Retention keep = retention(options);
  // Out of memory, the run ends where it is: unwinding would meet tests still running.
  auto handler = [&](const RunEvent& event) {
    try {
      return handle_event(event, writers, state, keep);
    } catch (const std::bad_alloc&) {
      process::end_out_of_memory();
    }
  };
  if (auto error = run_selection(options, selection, handler, LoopSettings{threads}))
    return *error;
  state.exec_time = data::Duration::between(start, std::chrono::steady_clock::now());
  // A run that a signal ended reports the tests that finished and those it stopped.
  if (!options.fail_fast && !process::termination_signal() &&
      state.current_test_count() != state.total) {
    writer->flush();
    raise_on_main_thread("the run reported " + std::to_string(state.current_test_count()) +
                         " results for " + std::to_string(state.total) + " tests");
  }
  auto succeeded = writer->run_end(state);
  if (!succeeded.ok())
    return succeeded;
  if (auto error = writer->flush())
    return *error;
  if (report_file) {
    if (auto written = report_file->run_end(state); !written.ok())
      return written.error();
    if (auto error = report_file->flush())
      return *error;
  }
  return succeeded;
}

}  // namespace runner::run

namespace runner::run {

namespace {

// Reads the runner's options from the arguments, with the front end's laid over them. Help and
// refusals are handled here: they give the exit status, and no options.
std::variant<settings::RunOptions, int> read_options(
    const std::vector<std::string>& arguments,
    const std::function<void(settings::RunOptions&)>& adjust, bool unstable_features) {
  settings::ParseResult parsed = settings::parse_command_line(
      arguments, process::env_var, unstable_features || unstable_features_built_in());
  if (auto* help = std::get_if<settings::HelpRequested>(&parsed)) {
    print_help(help->program);
    return 0;
  }
  if (auto* refused = std::get_if<settings::CommandLineError>(&parsed)) {
    std::fprintf(stderr, "error: %s\n", refused->message.c_str());
    return failure_status();
  }
  if (auto* unusable = std::get_if<settings::SettingFailure>(&parsed))
    raise_on_main_thread(std::move(unusable->message));
  auto& options = std::get<settings::RunOptions>(parsed);
  if (adjust)
    adjust(options);
  return std::move(options);
}

// The exit status of a listing or of `repeat` runs of the records `make_records` gives: 0 when
// it ends successfully, else 101 (or it has ended the process itself). A failure raised on the
// main thread propagates, its report written.
int run_records(const settings::RunOptions& options,
                const std::function<std::vector<data::TestRecord>()>& make_records,
                std::uint64_t repeat) {
  if (options.list) {
    if (auto error = console_listing(options, make_records()))
      return io_error_status(*error);
    return 0;
  }
  if (!options.nocapture) {
    capture::install_capture_flush_hook();
    capture::route_standard_streams();
  }
  bool all_passed = true;
  for (std::uint64_t round = 0; round < repeat; ++round) {
    process::begin_run();
    process::TerminationSignals termination;
    try {
      auto result = console_run(options, make_records());
      process::end_run();
      if (!result.ok())
        print_io_error(result.error());
      // A signal that asked the run to end ends the process now.
      termination.end();
      if (!result.ok())
        return failure_status();
      all_passed = all_passed && result.value();
      if (!result.value() && options.fail_fast)
        break;
    } catch (const std::bad_alloc&) {
      // Whatever was going on needed memory that a test left none of; the run cannot go on.
      process::end_out_of_memory();
    }
  }
  // A thread that failed after its test had ended said so on standard error.
  return all_passed && !report::failure::failed_after_test_end() ? 0 : failure_status();
}

int run_table(TestTable table) {
  std::vector<std::string> arguments = collect_arguments();
  std::vector<data::TestRecord> records = collect_records(table);
  auto options = read_options(arguments, nullptr, false);
  if (auto* status = std::get_if<int>(&options))
    return *status;
  return run_records(
      std::get<settings::RunOptions>(options), [&] { return std::move(records); }, 1);
}

// A failure raised on the main thread has been reported; anything else thrown there is reported
// here. Either way the program fails.
template <class Run>
int guarded_main(Run run) {
  try {
    const int status = run();
    std::fflush(stdout);
    return status;
  } catch (report::failure::Failure&) {
    // Reported when raised; tests may still be running, as after a refused thread start.
    return failure_status();
  } catch (...) {
    report::failure::report_foreign_failure(report::failure::payload_of_current_exception(),
                                            {__FILE__, __LINE__, 1});
    return failure_status();
  }
}

}  // namespace

}  // namespace runner::run

namespace runner {

void run_test_table(TestTable table) {
  if (run::run_table(table) != 0)
    std::exit(101);
}

int test_main(TestTable table) {
  return run::guarded_main([&] { return run::run_table(table); });
}

}  // namespace runner

namespace runner::run {

int run_front_end(const FrontEndRun& run) {
  return guarded_main([&] {
    for (const auto& argument : run.arguments) {
      if (!report::text::is_valid_utf8(argument))
        raise_on_main_thread("argument is not valid Unicode: " +
                             report::text::utf8_lossy(argument));
    }
    auto options = read_options(run.arguments, run.adjust, run.unstable_features);
    if (auto* status = std::get_if<int>(&options))
      return *status;
    auto checked = [&] {
      std::vector<data::TestRecord> records = run.tests();
      refuse_duplicate_names(records);
      return records;
    };
    return run_records(std::get<settings::RunOptions>(options), checked, run.repeat);
  });
}

bool started_for_death_test() {
  return process::env_var("TESTRUNNER_DEATH_TEST").has_value();
}

namespace {

const settings::OptionSpec* find_option(std::string_view name) {
  for (const auto& spec : settings::option_table) {
    if ((!spec.long_name.empty() && spec.long_name == name) ||
        (!spec.short_name.empty() && spec.short_name == name))
      return &spec;
  }
  return nullptr;
}

}  // namespace

bool runner_option_takes_value(std::string_view name) {
  const settings::OptionSpec* spec = find_option(name);
  return spec != nullptr && spec->kind != settings::OptionKind::Flag;
}

bool is_runner_option(std::string_view name) {
  return find_option(name) != nullptr;
}

}  // namespace runner::run
