// The JSON event stream: one JSON object per line for each report operation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "report/format/console_output.h"
#include "report/format/report_writer.h"

namespace report::format {

// Writes every event as one complete line in a single write, so that output of tests running
// uncaptured never falls inside a line. Needs no flush: each write goes to the descriptor.
class JsonWriter final : public ReportWriter {
 public:
  JsonWriter(ConsoleOutput output, WriterSettings settings)
      : output_(std::move(output)), show_output_(settings.show_output) {}

  runner::data::IoStatus listing_start() override;
  runner::data::IoStatus listed_test(const ListedTest& listed) override;
  runner::data::IoStatus listing_end(const runner::data::ListingTotals& totals) override;
  runner::data::IoStatus run_start(const RunStarted& start) override;
  runner::data::IoStatus test_start(const runner::data::TestDescription& test) override;
  runner::data::IoStatus test_timeout(const runner::data::TestDescription& test) override;
  runner::data::IoStatus test_result(const runner::data::FinishedTest& finished) override;
  runner::data::IoResult<bool> run_end(const runner::data::RunState& state) override;
  runner::data::IoStatus flush() override { return output_.flush(); }

 private:
  ConsoleOutput output_;
  bool show_output_;
};

// The lines the writer writes, each ending with its newline.
std::string json_listing_start_line();
std::string json_listed_test_line(const ListedTest& listed);
std::string json_listing_end_line(const runner::data::ListingTotals& totals);
std::string json_run_start_line(const RunStarted& start);
std::string json_test_start_line(const runner::data::TestDescription& test);
std::string json_test_timeout_line(const runner::data::TestDescription& test);
// show_output is the run's --show-output: only then does a passed test's output appear.
std::string json_test_result_line(const runner::data::FinishedTest& finished, bool show_output);
std::string json_run_end_line(const runner::data::RunState& state);

}  // namespace report::format
