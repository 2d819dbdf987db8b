// The compact format: one character per test, a progress count at the end of every full line,
// then the sections and the summary of the pretty format.
#pragma once

#include <cstddef>

#include "report/format/console_output.h"
#include "report/format/console_steps.h"
#include "report/format/report_writer.h"

namespace report::format {

class TerseWriter final : public ReportWriter {
 public:
  // Result characters per line before the progress count.
  static constexpr std::size_t line_width = 88;

  TerseWriter(ConsoleOutput output, ConsoleSettings settings)
      : out_(std::move(output)), settings_(settings) {}

  runner::IoStatus listing_start() override;
  runner::IoStatus listed_test(const runner::TestDescription& test,
                               std::string_view type_word) override;
  runner::IoStatus listing_end(const runner::ListingTotals& totals) override;
  runner::IoStatus run_start(std::uint64_t test_count,
                             std::optional<std::uint64_t> shuffle_seed) override;
  runner::IoStatus test_start(const runner::TestDescription& test) override;
  runner::IoStatus test_timeout(const runner::TestDescription& test) override;
  runner::IoStatus test_result(const runner::TestDescription& test,
                               const runner::TestOutcome& outcome,
                               const std::optional<runner::Duration>& exec_time,
                               std::string_view output, const runner::RunState& state) override;
  runner::IoResult<bool> run_end(const runner::RunState& state) override;

 private:
  runner::IoStatus write_result_char(std::string_view character, Color color);

  ConsoleOutput out_;
  ConsoleSettings settings_;
  std::size_t result_count_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace report::format
