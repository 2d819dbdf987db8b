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

  runner::data::IoStatus listed_test(const ListedTest& listed) override;
  runner::data::IoStatus listing_end(const runner::data::ListingTotals& totals) override;
  runner::data::IoStatus run_start(const RunStarted& start) override;
  runner::data::IoStatus test_start(const runner::data::TestDescription& test) override;
  runner::data::IoStatus test_timeout(const runner::data::TestDescription& test) override;
  runner::data::IoStatus test_result(const runner::data::FinishedTest& finished) override;
  runner::data::IoResult<bool> run_end(const runner::data::RunState& state) override;
  runner::data::IoStatus flush() override { return out_.flush(); }

 private:
  runner::data::IoStatus write_time(const runner::data::TestDescription& test,
                                    runner::data::Duration time);

  ConsoleOutput out_;
  WriterSettings settings_;
};

}  // namespace report::format
