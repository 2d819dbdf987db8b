// The default format: one readable line per test, the sections of captured output and a
// summary line; also the listing of the pretty and junit formats.
#pragma once

#include "report/format/console_output.h"
#include "report/format/report_writer.h"

namespace report::format {

class PrettyWriter final : public ReportWriter {
 public:
  PrettyWriter(ConsoleOutput output, WriterSettings settings)
      : out_(std::move(output)), settings_(std::move(settings)) {}

  runner::IoStatus listed_test(const ListedTest& listed) override;
  runner::IoStatus listing_end(const runner::ListingTotals& totals) override;
  runner::IoStatus run_start(const RunStarted& start) override;
  runner::IoStatus test_start(const runner::TestDescription& test) override;
  runner::IoStatus test_timeout(const runner::TestDescription& test) override;
  runner::IoStatus test_result(const runner::FinishedTest& finished) override;
  runner::IoResult<bool> run_end(const runner::RunState& state) override;
  runner::IoStatus flush() override { return out_.flush(); }

 private:
  runner::IoStatus write_time(const runner::TestDescription& test, runner::Duration time);

  ConsoleOutput out_;
  WriterSettings settings_;
};

}  // namespace report::format
