// The run loop: starts tests with at most N in flight, hands their events to the driver in the
// order they happen, warns about long-running tests, then measures the benchmarks.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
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

// What keeps a test from running beside others. A test that is not run (an ignored one, or any
// when tests are only reported) keeps none.
struct Exclusion {
  std::string_view group;  // tests of one group never run at the same time; empty: none
  bool alone = false;      // runs while no other test runs
};
Exclusion exclusion_of(const data::TestDescription& test, bool treat_as_ignored);

// The position among the waiting tests (in queue order) of the first that may start beside the
// running ones: none of its group runs, and none at all runs when it or one of them runs alone.
// Tests behind a waiting test that runs alone wait for it, so that it is not put off for good.
// None when no waiting test may start now.
std::optional<std::size_t> next_to_start(std::span<const NumberedTest> waiting,
                                         std::span<const Exclusion> running, bool treat_as_ignored);

data::IoStatus run_selection(const settings::RunOptions& options, Selection& selection,
                             const EventHandler& handle_event, const LoopSettings& settings);

}  // namespace runner::run
