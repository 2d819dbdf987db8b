/*
 * Turns listing and run events into JSON, one object per line. The json_..._line functions build
 * complete lines without touching an output, mostly through EventLine, which appends fields in the
 * order of the calls; JsonWriter passes those lines to its output. Only the closing events,
 * listing_end and run_end, flush here, so earlier lines may wait in the output's buffer until
 * then.
 */
#include "report/format/json.h"

#include "report/text/json_escape.h"
#include "report/text/number_format.h"
#include "report/text/utf8.h"

namespace report::format {

namespace {

// Builds one event object: "{ ", the fields separated by ", ", " }" and a newline.
class EventLine {
 public:
  // The value goes in unescaped, so it must hold no quote, backslash or control character. Text
  // that comes from a test belongs in text() instead.
  EventLine& word(std::string_view key, std::string_view fixed_word) {
    start_field(key);
    text_ += '"';
    text_ += fixed_word;
    text_ += '"';
    return *this;
  }
  // Every text is decoded first: a name, message or path with invalid UTF-8 bytes would
  // otherwise make the line unreadable as JSON.
  EventLine& text(std::string_view key, std::string_view value) {
    start_field(key);
    text_ += '"';
    text::append_json_escaped(text_, text::utf8_lossy(value));
    text_ += '"';
    return *this;
  }
  // Captured output, decoded and escaped piece by piece into the line.
  EventLine& output(std::string_view key, const runner::data::CapturedOutput& value) {
    start_field(key);
    // Room for the output as captured plus a little for the syntax around it. Escaping can need
    // more, and then the string simply grows.
    text_.reserve(text_.size() + value.size() + 64);
    text_ += '"';
    text::Utf8LossyPieces decoder;
    auto escape = [&](std::string_view piece) { text::append_json_escaped(text_, piece); };
    value.for_each_piece([&](std::string_view piece) { decoder.feed(piece, escape); });
    // Must come before the closing quote: whatever the decoder still hands over at the end belongs
    // inside the JSON string.
    decoder.finish(escape);
    text_ += '"';
    return *this;
  }
  EventLine& number(std::string_view key, std::uint64_t value) {
    return raw(key, std::to_string(value));
  }
  EventLine& seconds(std::string_view key, const runner::data::Duration& duration) {
    return raw(key, text::shortest_decimal(duration.as_secs_f64()));
  }
  EventLine& flag(std::string_view key, bool value) { return raw(key, value ? "true" : "false"); }

  // Ends the line and hands it over; the builder is spent afterwards.
  std::string finish() {
    // The opening brace is written by the first field, so at least one field must have been added
    // before this.
    text_ += " }\n";
    return std::move(text_);
  }

 private:
  // The value lands outside quotes and must already be valid JSON, such as digits or true and
  // false.
  EventLine& raw(std::string_view key, std::string_view value) {
    start_field(key);
    text_ += value;
    return *this;
  }
  // Empty text marks the first field: "type" starts the line as { "type": and a following "name"
  // adds , "name": to it. Keys are not escaped, so they must be plain words.
  void start_field(std::string_view key) {
    text_ += text_.empty() ? "{ \"" : ", \"";
    text_ += key;
    text_ += "\": ";
  }

  std::string text_;
};

std::string_view result_event(runner::data::TestOutcome::Kind kind) {
  switch (kind) {
    case runner::data::TestOutcome::Kind::Ok:
      return "ok";
    case runner::data::TestOutcome::Kind::Ignored:
      return "ignored";
    // Covers failures with a message and exceeded time limits too; json_test_result_line adds what
    // tells them apart. Benchmarks never get here, as that function handles them first.
    default:
      return "failed";
  }
}

// The deviation is the full spread of the samples, not a statistical deviation: a minimum of 100
// and a maximum of 120 give 20. A throughput of zero leaves its field out.
std::string bench_line(const runner::data::TestDescription& test,
                       const bench::BenchResult& result) {
  const bench::SampleSummary& summary = result.summary;
  EventLine line;
  line.word("type", "bench")
      .text("name", test.name)
      .number("median", text::truncate_to_u64(summary.median))
      .number("deviation", text::truncate_to_u64(summary.max - summary.min));
  if (result.mib_per_second != 0)
    line.number("mib_per_second", result.mib_per_second);
  return line.finish();
}

}  // namespace

std::string json_listing_start_line() {
  return "{ \"type\": \"suite\", \"event\": \"discovery\" }\n";
}

// A missing ignore message is written as an empty string, so the field is present for every test
// but does not tell a missing message from an empty one.
std::string json_listed_test_line(const ListedTest& listed) {
  const runner::data::TestDescription& test = listed.test;
  EventLine line;
  line.word("type", listed.type_word)
      .word("event", "discovered")
      .text("name", test.name)
      .flag("ignore", test.ignore)
      .text("ignore_message", test.ignore_message.value_or(""))
      .text("source_path", test.source_file)
      .number("start_line", test.start_line)
      .number("start_col", test.start_column)
      .number("end_line", test.end_line)
      .number("end_col", test.end_column);
  // Only for tests that do not run beside every other, so that other listings read as before.
  if (!test.exclusive_group.empty())
    line.text("exclusive_group", test.exclusive_group);
  // Written only when true; a reader has to take a missing field as false.
  if (test.alone)
    line.flag("alone", true);
  return line.finish();
}

// Ignored entries are counted apart and not added to the total: 3 tests and 1 benchmark give a
// total of 4, however many are ignored.
std::string json_listing_end_line(const runner::data::ListingTotals& totals) {
  return EventLine()
      .word("type", "suite")
      .word("event", "completed")
      .number("tests", totals.tests)
      .number("benchmarks", totals.benchmarks)
      .number("total", totals.tests + totals.benchmarks)
      .number("ignored", totals.ignored)
      .finish();
}

std::string json_run_start_line(const RunStarted& start) {
  EventLine line;
  line.word("type", "suite").word("event", "started").number("test_count", start.test_count);
  // Without shuffling by a seed the field is absent rather than null.
  if (start.shuffle_seed)
    line.number("shuffle_seed", *start.shuffle_seed);
  return line.finish();
}

std::string json_test_start_line(const runner::data::TestDescription& test) {
  return EventLine().word("type", "test").word("event", "started").text("name", test.name).finish();
}

std::string json_test_timeout_line(const runner::data::TestDescription& test) {
  return EventLine().word("type", "test").word("event", "timeout").text("name", test.name).finish();
}

std::string json_test_result_line(const runner::data::FinishedTest& finished, bool show_output) {
  const runner::data::TestDescription& test = finished.desc;
  const runner::data::TestOutcome& outcome = finished.outcome;
  const runner::data::CapturedOutput& output = finished.output;
  using Kind = runner::data::TestOutcome::Kind;
  // A benchmark has a line of its own kind and leaves here, so its execution time and captured
  // output are not reported.
  if (outcome.kind == Kind::Bench)
    return bench_line(test, outcome.bench);

  EventLine line;
  line.word("type", "test").text("name", test.name).word("event", result_event(outcome.kind));
  if (finished.exec_time)
    line.seconds("exec_time", *finished.exec_time);
  // `show_output` matters only for passed tests; with any other outcome, output that exists is
  // always included. Empty output leaves the field out.
  if (!output.empty() && (outcome.kind != Kind::Ok || show_output))
    line.output("stdout", output);
  // At most one explanation is added. A failure of another kind gets none, and an ignored test
  // gets one only if it carries a message.
  if (outcome.kind == Kind::FailedWithMessage) {
    line.text("message", outcome.message);
  } else if (outcome.kind == Kind::TimeFailed) {
    line.word("reason", "time limit exceeded");
  } else if (outcome.kind == Kind::Ignored && test.ignore_message) {
    line.text("message", *test.ignore_message);
  }
  return line.finish();
}

std::string json_run_end_line(const runner::data::RunState& state) {
  EventLine line;
  line.word("type", "suite")
      .word("event", state.failed == 0 ? "ok" : "failed")
      .number("passed", state.passed)
      .number("failed", state.failed)
      .number("ignored", state.ignored)
      .number("measured", state.measured)
      .number("filtered_out", state.filtered_out);
  if (state.exec_time)
    line.seconds("exec_time", *state.exec_time);
  return line.finish();
}

runner::data::IoStatus JsonWriter::listing_start() {
  return output_.write(json_listing_start_line());
}

runner::data::IoStatus JsonWriter::listed_test(const ListedTest& listed) {
  return output_.write(json_listed_test_line(listed));
}

// The flush sends out the whole listing still in the buffer, and its result is where a failing
// descriptor may first show. If the write fails, that error is returned and no flush is tried.
runner::data::IoStatus JsonWriter::listing_end(const runner::data::ListingTotals& totals) {
  if (auto error = output_.write(json_listing_end_line(totals)))
    return error;
  return output_.flush();
}

runner::data::IoStatus JsonWriter::run_start(const RunStarted& start) {
  return output_.write(json_run_start_line(start));
}

runner::data::IoStatus JsonWriter::test_start(const runner::data::TestDescription& test) {
  return output_.write(json_test_start_line(test));
}

runner::data::IoStatus JsonWriter::test_timeout(const runner::data::TestDescription& test) {
  return output_.write(json_test_timeout_line(test));
}

runner::data::IoStatus JsonWriter::test_result(const runner::data::FinishedTest& finished) {
  return output_.write(json_test_result_line(finished, show_output_));
}

// An error means the report could not be written; the bool tells whether the run itself had no
// failed test. Callers need to look at both, as a run with failures still returns an ok result
// holding false.
runner::data::IoResult<bool> JsonWriter::run_end(const runner::data::RunState& state) {
  // The status is an optional error, unwrapped here because the result type takes the error
  // itself.
  if (auto error = output_.write(json_run_end_line(state)))
    return *std::move(error);
  if (auto error = output_.flush())
    return *std::move(error);
  return state.failed == 0;
}

}  // namespace report::format
