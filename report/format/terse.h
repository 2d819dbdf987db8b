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

  TerseWriter(ConsoleOutput output, WriterSettings settings)
      : out_(std::move(output)), settings_(std::move(settings)) {}

  runner::data::IoStatus listed_test(const ListedTest& listed) override;
  runner::data::IoStatus run_start(const RunStarted& start) override;
  runner::data::IoStatus test_start(const runner::data::TestDescription& test) override;
  runner::data::IoStatus test_timeout(const runner::data::TestDescription& test) override;
  runner::data::IoStatus test_result(const runner::data::FinishedTest& finished) override;
  runner::data::IoResult<bool> run_end(const runner::data::RunState& state) override;
  runner::data::IoStatus flush() override { return out_.flush(); }

 private:
  runner::data::IoStatus write_result_char(std::string_view character, Color color);

  ConsoleOutput out_;
  WriterSettings settings_;
  std::size_t result_count_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace report::format
