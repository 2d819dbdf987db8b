// What the driver learns during one run and what a listing counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runner/duration.h"
#include "runner/log_file.h"
#include "runner/record.h"

namespace runner {

using TestWithOutput = std::pair<TestDescription, std::string>;

struct RunState {
  std::uint64_t total = 0;
  std::uint64_t passed = 0;
  // Includes tests over their time limit, so it can exceed the size of failures: two failures and
  // one such test give 3.
  std::uint64_t failed = 0;
  std::uint64_t ignored = 0;
  std::uint64_t filtered_out = 0;
  std::uint64_t measured = 0;
  std::optional<Duration> exec_time;
  std::vector<TestWithOutput> successes;
  std::vector<TestWithOutput> failures;
  std::vector<TestWithOutput> ignored_tests;
  std::vector<TestWithOutput> time_limit_failures;
  std::optional<LogFile> log;
  bool show_output = false;

  // Leaves out filtered_out. With 3 passed, 1 failed, 2 ignored and 0 measured it gives 6.
  std::uint64_t current_test_count() const { return passed + failed + ignored + measured; }
};

// An ignored entry is also counted under tests or benchmarks, so the three fields do not add up to
// the number listed.
struct ListingTotals {
  std::uint64_t tests = 0;
  std::uint64_t benchmarks = 0;
  std::uint64_t ignored = 0;
};

}  // namespace runner
