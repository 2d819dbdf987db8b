// The default format: one readable line per test, the sections of captured output and a
// summary line; also the listing of the pretty and junit formats.
#pragma once

#include <optional>

#include "report/format/console_output.h"
#include "report/format/console_steps.h"
#include "report/format/report_writer.h"
#include "runner/time_limit.h"

namespace report::format {

class PrettyWriter final : public ReportWriter {
 public:
  PrettyWriter(ConsoleOutput output, ConsoleSettings settings,
               std::optional<runner::TimingOptions> timing)
      : out_(std::move(output)), settings_(settings), timing_(timing) {}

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
  runner::IoStatus write_time(const runner::TestDescription& test, runner::Duration time);

  ConsoleOutput out_;
  ConsoleSettings settings_;
  std::optional<runner::TimingOptions> timing_;
};

}  // namespace report::format
