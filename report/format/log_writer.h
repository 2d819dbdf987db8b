// The plain-text log of --logfile as a writer of its own, fed beside the chosen format: one line
// per listed test, and one per finished test.
#pragma once

#include <string>

#include "report/format/log_file.h"
#include "report/format/report_writer.h"

namespace report::format {

class LogWriter final : public ReportWriter {
 public:
  explicit LogWriter(LogFile file) : file_(std::move(file)) {}

  // Creates or truncates the file at `path`.
  static runner::data::IoResult<LogWriter> create(const std::string& path);

  // "test NAME".
  runner::data::IoStatus listed_test(const ListedTest& listed) override;
  // The result text and the name, then " <0.001s>" when the test carries a time, then the line
  // feed: three writes.
  runner::data::IoStatus test_result(const runner::data::FinishedTest& finished) override;

 private:
  LogFile file_;
};

// The result text of a log line: "ok", "failed", "ignored: why", the benchmark summary...
std::string log_result_text(const runner::data::TestDescription& test,
                            const runner::data::TestOutcome& outcome);

}  // namespace report::format
