// The run loop: starts tests with at most N in flight, hands their events to the driver in the
// order they happen, warns about long-running tests, then measures the benchmarks.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <variant>

#include "runner/data/finished.h"
#include "runner/data/io_error.h"
#include "runner/run/classify.h"
#include "runner/run/selection.h"
#include "runner/settings/run_options.h"

namespace runner::run {

struct TestStarted {
  const data::TestDescription& test;
};
struct TestTimedOut {
  const data::TestDescription& test;
};
struct TestFinished {
  data::FinishedTest& finished;
};
// The loop is about to start a test or to wait: what the writers buffered goes out.
struct OutputSync {};
using RunEvent = std::variant<TestStarted, TestTimedOut, TestFinished, OutputSync>;

// Receives the events of a run; the first error stops the loop.
using EventHandler = std::function<data::IoStatus(const RunEvent&)>;

struct LoopSettings {
  std::uint64_t concurrency = 1;  // tests in flight at most, at least 1
  std::chrono::nanoseconds warning = std::chrono::seconds(data::warning_time.secs);
};

data::IoStatus run_selection(const settings::RunOptions& options, Selection& selection,
                             const EventHandler& handle_event, const LoopSettings& settings);

}  // namespace runner::run
