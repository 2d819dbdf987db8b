// The one interface between the run driver and the output formats. The driver calls every
// operation from its own thread, in the order below, so writers need no locks.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runner/duration.h"
#include "runner/io_error.h"
#include "runner/outcome.h"
#include "runner/record.h"
#include "runner/run_state.h"

namespace report::format {

class ReportWriter {
 public:
  virtual ~ReportWriter() = default;

  //! First, once, in a listing.
  virtual runner::IoStatus listing_start() = 0;
  //! Once per listed test, in selection order; type_word is "test" or "benchmark".
  virtual runner::IoStatus listed_test(const runner::TestDescription& test,
                                       std::string_view type_word) = 0;
  //! Last, once, in a listing.
  virtual runner::IoStatus listing_end(const runner::ListingTotals& totals) = 0;
  //! Once, before any test starts, with the number of tests and benchmarks of the run.
  virtual runner::IoStatus run_start(std::uint64_t test_count,
                                     std::optional<std::uint64_t> shuffle_seed) = 0;
  //! When a test is about to start.
  virtual runner::IoStatus test_start(const runner::TestDescription& test) = 0;
  //! When a test has been running longer than the warning time.
  virtual runner::IoStatus test_timeout(const runner::TestDescription& test) = 0;
  //! When a test has finished, before the run state counts it.
  virtual runner::IoStatus test_result(const runner::TestDescription& test,
                                       const runner::TestOutcome& outcome,
                                       const std::optional<runner::Duration>& exec_time,
                                       std::string_view output, const runner::RunState& state) = 0;
  //! Last, once, in a run; gives whether the run succeeded (no test failed).
  virtual runner::IoResult<bool> run_end(const runner::RunState& state) = 0;
};

}  // namespace report::format
