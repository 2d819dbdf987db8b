// What the driver learns during one run and what a listing counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runner/data/captured_output.h"
#include "runner/data/duration.h"
#include "runner/data/finished.h"
#include "runner/data/record.h"

namespace runner::data {

using TestWithOutput = std::pair<TestDescription, CapturedOutput>;

// The counters of a run and the finished tests whose output the summary may show.
struct RunState {
  std::uint64_t total = 0;
  std::uint64_t passed = 0;
  std::uint64_t failed = 0;
  std::uint64_t ignored = 0;
  std::uint64_t filtered_out = 0;
  std::uint64_t measured = 0;
  std::optional<Duration> exec_time;
  std::vector<TestWithOutput> successes;
  std::vector<TestWithOutput> failures;
  std::vector<TestWithOutput> ignored_tests;
  std::vector<TestWithOutput> time_limit_failures;

  std::uint64_t current_test_count() const { return passed + failed + ignored + measured; }
};

// Which finished tests a run keeps for its summary: only what the format will show, so that the
// output of a passing test is dropped at once unless --show-output asks for it.
struct Retention {
  bool successes = false;  // passed tests with their output
  bool others = false;     // failed, time-failed and ignored tests
};

// Counts a finished test and, when the retention keeps its kind, keeps it with its output in the
// list its outcome belongs to; a failure with a message keeps the message after the output.
void count_result(RunState& state, FinishedTest finished, const Retention& keep);

struct ListingTotals {
  std::uint64_t tests = 0;
  std::uint64_t benchmarks = 0;
  std::uint64_t ignored = 0;
};

// "test" or "benchmark": how a listing names a test of this function kind.
const char* type_word(TestFunctionKind kind);

// Counts a listed test by its type and its ignore flag.
void count_listed(ListingTotals& totals, const TestDescription& test, TestFunctionKind kind);

}  // namespace runner::data
