/*
 * Prints one character per finished test and ends each full row with the progress so far.
 * Benchmarks are the exception, written with their figures and a line feed instead of a character.
 * The start of the run must come before the results, because it stores the total that the progress
 * text and the closing step read. The position in the row is carried from one result to the next
 * by a running count.
 */
#include "report/format/terse.h"

#include "bench/bench_timer.h"

namespace report::format {

runner::data::IoStatus TerseWriter::listed_test(const ListedTest& listed) {
  return write_listed(out_, listed.test, listed.type_word);
}

runner::data::IoStatus TerseWriter::run_start(const RunStarted& start) {
  total_ = start.test_count;
  return write_run_start(out_, start.test_count, start.shuffle_seed);
}

runner::data::IoStatus TerseWriter::test_start(const runner::data::TestDescription& test) {
  // Only tests with align_name set are labelled ahead of their result. In a concurrent run even
  // those wait, and test_result writes the label when a benchmark finishes.
  if (settings_.concurrent || !test.align_name)
    return std::nullopt;
  return write_test_label(out_, settings_, test);
}

runner::data::IoStatus TerseWriter::test_timeout(const runner::data::TestDescription& test) {
  return write_timeout(out_, test);
}

runner::data::IoStatus TerseWriter::write_result_char(std::string_view character, Color color) {
  if (auto error = write_colored(out_, settings_.use_color, character, color))
    return error;
  // The count does not yet include the character just written, hence the comparison with
  // line_width - 1 and the + 1 below. With a width of 10 and a total of 25, the tenth character
  // finds the count at 9 and is followed by " 10/25". A last row that is not full gets no progress
  // text.
  if (result_count_ % line_width == line_width - 1) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about `" " + to_string(n)`.
    std::string progress = " ";
    progress += std::to_string(result_count_ + 1);
    progress += '/';
    progress += std::to_string(total_);
    progress += '\n';
    if (auto error = write_text(out_, progress))
      return error;
  }
  ++result_count_;
  return std::nullopt;
}

runner::data::IoStatus TerseWriter::test_result(const runner::data::FinishedTest& finished) {
  const runner::data::TestOutcome& outcome = finished.outcome;
  using Kind = runner::data::TestOutcome::Kind;
  switch (outcome.kind) {
    case Kind::Ok:
      return write_result_char(".", Color::Green);
    case Kind::Failed:
    case Kind::FailedWithMessage:
    case Kind::TimeFailed:
      return write_result_char("F", Color::Red);
    case Kind::Ignored:
      return write_result_char("i", Color::Yellow);
    // Handled after the switch, without write_result_char, so a benchmark takes no place in a row
    // and leaves the count as it was.
    case Kind::Bench:
      break;
  }
  if (settings_.concurrent) {
    if (auto error = write_test_label(out_, settings_, finished.desc))
      return error;
  }
  if (auto error = write_colored(out_, settings_.use_color, "bench", Color::Cyan))
    return error;
  return write_text(out_, ": " + bench::format_bench_result(outcome.bench) + "\n");
}

runner::data::IoResult<bool> TerseWriter::run_end(const runner::data::RunState& state) {
  if (settings_.show_output) {
    if (auto error = write_section(out_, state.successes, "successes"))
      return *error;
  }
  bool failed = state.failed != 0;
  if (failed) {
    if (auto error = write_section(out_, state.failures, "failures"))
      return *error;
  }
  if (auto error = write_summary(out_, settings_.use_color, state))
    return *error;
  // A lone ignored test shows up in the row as just "i", so its reason is given after the summary.
  // A test "a" ignored as "slow" gives "test: a, ignore_message: slow" and a blank line.
  if (total_ == 1 && state.ignored_tests.size() == 1) {
    const auto& test = state.ignored_tests.front().first;
    if (test.ignore_message) {
      std::string line =
          "test: " + test.name + ", ignore_message: " + *test.ignore_message + "\n\n";
      if (auto error = write_text(out_, line))
        return *error;
    }
  }
  if (auto error = out_.flush())
    return *error;
  return !failed;
}

}  // namespace report::format
