// Which tests take part in a run, numbered, and in which order.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "runner/data/finished.h"
#include "runner/data/record.h"
#include "runner/settings/run_options.h"

namespace runner::run {

// A test's number and its record, which stays in the selection's list of records: numbering,
// shuffling and the run loop move only this pair.
using NumberedTest = std::pair<data::TestNumber, data::TestRecord*>;

struct Selection {
  std::vector<data::TestRecord> records;  // what the tests and benchmarks point into, in no order
  std::vector<NumberedTest> tests;
  std::vector<NumberedTest> benchmarks;  // measured in benchmark mode; never shuffled
  data::TestNumber next_number = 0;

  Selection() = default;
  Selection(Selection&&) = default;
  Selection& operator=(Selection&&) = default;
  // A copy would point into the records of the original.
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

  std::size_t total() const { return tests.size() + benchmarks.size(); }
};

// Keeps the records that the filters, skip patterns, should-panic exclusion and ignored mode
// let through, in their order, and of those the shard's share; clears ignore flags in the
// Include and Only modes, and gives the default exclusive group to the tests without one.
void select_tests(const settings::RunOptions& options, std::vector<data::TestRecord>& records);

// Numbers the kept records, sets their name alignment and, outside benchmark mode, turns
// benchmarks into tests that run once. The selection keeps the records themselves.
Selection build_selection(const settings::RunOptions& options,
                          std::vector<data::TestRecord> records);

// The run's shuffle seed: the given one, else the wall clock in nanoseconds when shuffling was
// asked for. A clock before 1970 raises a failure.
std::optional<std::uint64_t> shuffle_seed(const settings::RunOptions& options);

// Permutes the tests by the seed: the same seed gives the same order for the same selection.
void shuffle_order(std::uint64_t seed, std::vector<NumberedTest>& tests);

}  // namespace runner::run
