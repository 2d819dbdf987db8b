/*
 * Prints a run as readable lines, one per test, followed by captured output and a summary. When
 * tests run one at a time, the label goes out as a test starts and the result completes that same
 * line. In a concurrent run the label waits for the result, so that events of other tests cannot
 * come between the two. The writer keeps no results itself: the closing sections are taken from
 * the run state handed over at the end. A failed write ends the operation and its error goes back
 * to the caller.
 */
#include "report/format/pretty.h"

#include "bench/bench_timer.h"
#include "report/format/console_steps.h"
#include "report/text/number_format.h"
#include "runner/data/time_limit.h"

namespace report::format {

namespace {

// Adds the "s" for every count but one: 0 gives "0 tests", 1 gives "1 test" and 2 gives "2 tests".
std::string count_phrase(std::uint64_t count, std::string_view word) {
  std::string phrase = std::to_string(count) + " " + std::string(word);
  if (count != 1)
    phrase += 's';
  return phrase;
}

}  // namespace

runner::data::IoStatus PrettyWriter::listed_test(const ListedTest& listed) {
  return write_listed(out_, listed.test, listed.type_word);
}

runner::data::IoStatus PrettyWriter::listing_end(const runner::data::ListingTotals& totals) {
  // The line feed sets the totals apart from the tests listed above; with nothing listed, the text
  // begins directly with "0 tests, 0 benchmarks".
  std::string text = totals.tests != 0 || totals.benchmarks != 0 ? "\n" : "";
  text += count_phrase(totals.tests, "test") + ", " + count_phrase(totals.benchmarks, "benchmark");
  text += '\n';
  if (auto error = write_text(out_, text))
    return error;
  return out_.flush();
}

runner::data::IoStatus PrettyWriter::run_start(const RunStarted& start) {
  return write_run_start(out_, start.test_count, start.shuffle_seed);
}

runner::data::IoStatus PrettyWriter::test_start(const runner::data::TestDescription& test) {
  // This condition and the one in test_result must stay opposites, or a label is written twice or
  // not at all.
  if (settings_.concurrent)
    return std::nullopt;
  return write_test_label(out_, settings_, test);
}

runner::data::IoStatus PrettyWriter::test_timeout(const runner::data::TestDescription& test) {
  return write_timeout(out_, test);
}

runner::data::IoStatus PrettyWriter::test_result(const runner::data::FinishedTest& finished) {
  const runner::data::TestDescription& test = finished.desc;
  const runner::data::TestOutcome& outcome = finished.outcome;
  using Kind = runner::data::TestOutcome::Kind;
  if (settings_.concurrent) {
    if (auto error = write_test_label(out_, settings_, test))
      return error;
  }
  bool color = settings_.use_color;
  runner::data::IoStatus status;
  switch (outcome.kind) {
    case Kind::Ok:
      status = write_colored(out_, color, "ok", Color::Green);
      break;
    case Kind::Failed:
    case Kind::FailedWithMessage:
      status = write_colored(out_, color, "FAILED", Color::Red);
      break;
    case Kind::Ignored:
      status = test.ignore_message
                   ? write_colored(out_, color, "ignored, " + *test.ignore_message, Color::Yellow)
                   : write_colored(out_, color, "ignored", Color::Yellow);
      break;
    case Kind::Bench:
      status = write_colored(out_, color, "bench", Color::Cyan);
      // An empty status means success, so the figures follow only once the word has been written.
      if (!status)
        status = write_text(out_, ": " + bench::format_bench_result(outcome.bench));
      break;
    case Kind::TimeFailed:
      status = write_colored(out_, color, "FAILED (time limit exceeded)", Color::Red);
      break;
  }
  if (status)
    return status;
  if (settings_.timing && finished.exec_time) {
    if (auto error = write_time(test, *finished.exec_time))
      return error;
  }
  return write_text(out_, "\n");
}

// Call only with settings_.timing set, as the colored path dereferences it unchecked. Color
// changes nothing in the text itself: without it, the limits are not looked at, since they decide
// nothing but the color.
runner::data::IoStatus PrettyWriter::write_time(const runner::data::TestDescription& test,
                                                runner::data::Duration time) {
  std::string text = " <" + text::format_seconds(time.as_secs_f64(), 3) + "s>";
  if (!settings_.use_color)
    return write_text(out_, text);
  switch (runner::data::limit_state(*settings_.timing, test, time)) {
    case runner::data::LimitState::Critical:
      return write_colored(out_, true, text, Color::Red);
    case runner::data::LimitState::Warn:
      return write_colored(out_, true, text, Color::Yellow);
    case runner::data::LimitState::Normal:
      break;
  }
  return write_text(out_, text);
}

runner::data::IoResult<bool> PrettyWriter::run_end(const runner::data::RunState& state) {
  if (settings_.show_output) {
    if (auto error = write_section(out_, state.successes, "successes"))
      return *error;
  }
  bool failed = state.failed != 0;
  // Each failure section depends on its own list, so a run whose failures are all in one of them
  // shows no empty heading for the other.
  if (failed && !state.failures.empty()) {
    if (auto error = write_section(out_, state.failures, "failures"))
      return *error;
  }
  if (failed && !state.time_limit_failures.empty()) {
    if (auto error =
            write_section(out_, state.time_limit_failures, "failures (time limit exceeded)")) {
      return *error;
    }
  }
  if (auto error = write_summary(out_, settings_.use_color, state))
    return *error;
  if (auto error = out_.flush())
    return *error;
  // False here reports failed tests, not failed output; an output error has already returned above
  // as an error.
  return !failed;
}

}  // namespace report::format
