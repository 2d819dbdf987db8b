/*
 * Puts each listed or finished test into a log file as plain text. The factory opens the file and
 * moves it into the writer, which owns it from then on. No state passes from one event to the
 * next, so an entry depends on its own test alone. The first write that fails ends the operation,
 * and an entry already begun then stays incomplete.
 */
#include "report/format/log_writer.h"

#include "bench/bench_timer.h"
#include "report/text/number_format.h"

namespace report::format {

runner::data::IoResult<LogWriter> LogWriter::create(const std::string& path) {
  auto created = LogFile::create(path);
  if (!created.ok())
    return created.error();
  return LogWriter(std::move(created.value()));
}

runner::data::IoStatus LogWriter::listed_test(const ListedTest& listed) {
  return file_.write(std::string(listed.type_word) + " " + listed.test.name + "\n");
}

runner::data::IoStatus LogWriter::test_result(const runner::data::FinishedTest& finished) {
  if (auto error =
          file_.write(log_result_text(finished.desc, finished.outcome) + " " + finished.desc.name))
    return error;
  if (finished.exec_time) {
    const std::string time = text::format_seconds(finished.exec_time->as_secs_f64(), 3);
    if (auto error = file_.write(" <" + time + "s>"))
      return error;
  }
  return file_.write("\n");
}

std::string log_result_text(const runner::data::TestDescription& test,
                            const runner::data::TestOutcome& outcome) {
  using Kind = runner::data::TestOutcome::Kind;
  // With no default label, a compiler can warn when a new kind lacks a case; the empty text below
  // serves only a value outside the enumerators.
  switch (outcome.kind) {
    case Kind::Ok:
      return "ok";
    case Kind::Failed:
      return "failed";
    case Kind::FailedWithMessage:
      return "failed: " + outcome.message;
    case Kind::Ignored:
      return test.ignore_message ? "ignored: " + *test.ignore_message : "ignored";
    case Kind::Bench:
      return bench::format_bench_result(outcome.bench);
    case Kind::TimeFailed:
      return "failed (time limit exceeded)";
  }
  return {};
}

}  // namespace report::format
