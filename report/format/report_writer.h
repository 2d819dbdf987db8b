// The one interface between the run driver and the output formats. The driver calls every
// operation from its own thread, in the order below, so writers need no locks. Each event
// carries one value; an operation a format has nothing to write for does nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runner/data/finished.h"
#include "runner/data/io_error.h"
#include "runner/data/record.h"
#include "runner/data/run_state.h"
#include "runner/data/time_limit.h"

namespace report::format {

// One test of a listing: its description and its type word, "test" or "benchmark".
struct ListedTest {
  const runner::data::TestDescription& test;
  std::string_view type_word;
};

// The start of a run: the number of tests and benchmarks, and the shuffle seed when the order
// is shuffled.
struct RunStarted {
  std::uint64_t test_count = 0;
  std::optional<std::uint64_t> shuffle_seed;
};

class ReportWriter {
 public:
  virtual ~ReportWriter() = default;

  //! First, once, in a listing.
  virtual runner::data::IoStatus listing_start() { return std::nullopt; }
  //! Once per listed test, in selection order.
  virtual runner::data::IoStatus listed_test(const ListedTest&) { return std::nullopt; }
  //! Last, once, in a listing.
  virtual runner::data::IoStatus listing_end(const runner::data::ListingTotals&) {
    return std::nullopt;
  }
  //! Once, before any test starts.
  virtual runner::data::IoStatus run_start(const RunStarted&) { return std::nullopt; }
  //! When a test is about to start.
  virtual runner::data::IoStatus test_start(const runner::data::TestDescription&) {
    return std::nullopt;
  }
  //! When a test has been running longer than the warning time.
  virtual runner::data::IoStatus test_timeout(const runner::data::TestDescription&) {
    return std::nullopt;
  }
  //! When a test has finished, before the run state counts it.
  virtual runner::data::IoStatus test_result(const runner::data::FinishedTest&) {
    return std::nullopt;
  }
  //! Whenever the run loop is about to start a test or to wait, and after the last operation:
  //! what the writer has buffered goes out.
  virtual runner::data::IoStatus flush() { return std::nullopt; }
  //! Last, once, in a run; gives whether the run succeeded (no test failed).
  virtual runner::data::IoResult<bool> run_end(const runner::data::RunState& state) {
    return state.failed == 0;
  }
};

// What the driver decides for the writers of a run; each format reads what concerns it.
struct WriterSettings {
  bool use_color = false;
  std::size_t name_width = 0;  // the width benchmark names are filled to
  bool concurrent = false;     // two or more test threads
  bool show_output = false;    // --show-output: passed tests' output is shown too
  std::optional<runner::data::TimingOptions> timing;
};

}  // namespace report::format
