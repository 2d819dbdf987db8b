/*
 * Narrows the records of a run to the ones it takes, then numbers them and splits them into tests
 * and benchmarks. select_tests erases and moves records within the caller's vector, whereas
 * build_selection takes the vector over and hands out pointers into it, so the narrowing has to
 * come first. Numbers therefore count only the records that were kept. shuffle_seed depends on the
 * options and the clock alone.
 */
#include "runner/run/selection.h"

#include <time.h>

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "report/failure/failure.h"

namespace runner::run {

namespace {

// The filters or skip patterns of a run, ready for matching names. Names given exactly go into a
// hash set, so that a run naming thousands of tests costs one lookup per test rather than one
// comparison per test and name; each substring has to be searched for in every name.
class Patterns {
 public:
  // Holds views into the given strings, which must outlive this object. Repeated substrings are
  // stored once, so that no name is searched twice for the same text. With exact matching an empty
  // pattern gets no special treatment: it matches only an empty name.
  Patterns(const std::vector<std::string>& patterns, bool exact) : exact_(exact) {
    if (exact) {
      names_.reserve(patterns.size());
      names_.insert(patterns.begin(), patterns.end());
      return;
    }
    std::unordered_set<std::string_view> seen;
    for (const std::string& pattern : patterns) {
      if (pattern.empty())
        matches_all_ = true;
      else if (seen.insert(pattern).second)
        substrings_.push_back(pattern);
    }
  }

  bool any_matches(std::string_view name) const {
    if (exact_)
      return names_.contains(name);
    return matches_all_ ||
           std::any_of(substrings_.begin(), substrings_.end(), [&](std::string_view substring) {
             return name.find(substring) != std::string_view::npos;
           });
  }

 private:
  bool exact_;
  std::unordered_set<std::string_view> names_;
  std::vector<std::string_view> substrings_;
  bool matches_all_ = false;  // an empty substring is in every name
};

template <class Keep>
void keep_if(std::vector<data::TestRecord>& records, Keep keep) {
  records.erase(std::remove_if(records.begin(), records.end(),
                               [&](const data::TestRecord& r) { return !keep(r); }),
                records.end());
}

}  // namespace

void select_tests(const settings::RunOptions& options, std::vector<data::TestRecord>& records) {
  if (!options.filters.empty()) {
    const Patterns filters(options.filters, options.exact);
    keep_if(records, [&](const data::TestRecord& r) { return filters.any_matches(r.desc.name); });
  }
  if (!options.skip.empty()) {
    const Patterns skip(options.skip, options.exact);
    keep_if(records, [&](const data::TestRecord& r) { return !skip.any_matches(r.desc.name); });
  }
  if (options.exclude_should_panic) {
    keep_if(records, [](const data::TestRecord& r) {
      return r.desc.failure_expectation.kind == data::PanicExpectation::Kind::None;
    });
  }
  switch (options.ignored_mode) {
    // Ignored tests stay in the list with their flag set, so they are still numbered and take part
    // in the loop.
    case settings::IgnoredMode::Skip:
      break;
    case settings::IgnoredMode::Only:
      keep_if(records, [](const data::TestRecord& r) { return r.desc.ignore; });
      // The tests kept here still carry the flag, which has to be cleared as for Include.
      [[fallthrough]];
    case settings::IgnoredMode::Include:
      for (auto& record : records)
        record.desc.ignore = false;
      break;
  }
  if (options.exclusive_default) {
    const data::Text group(*options.exclusive_default);
    for (auto& record : records) {
      if (record.desc.exclusive_group.empty())
        record.desc.exclusive_group = group;
    }
  }
  // Positions count what the steps above kept, so shards split the tests without overlap only if
  // their runs share the same options and record order. With 7 records, index 1 and total 3,
  // positions 1 and 4 are taken. An index past the end leaves no records.
  if (options.shard) {
    std::vector<data::TestRecord> mine;
    const std::uint64_t step = options.shard->total;
    for (std::uint64_t position = options.shard->index; position < records.size();) {
      mine.push_back(std::move(records[position]));
      // Compares what is left before stepping, so that the addition cannot wrap around for a huge
      // total. In the example, 7 - 4 <= 3 ends the loop at position 4.
      if (records.size() - position <= step)
        break;
      position += step;
    }
    records = std::move(mine);
  }
}

Selection build_selection(const settings::RunOptions& options,
                          std::vector<data::TestRecord> records) {
  Selection selection;
  // The vector does not grow after this, and moving the selection keeps its buffer, so the
  // pointers taken below stay valid.
  selection.records = std::move(records);
  selection.tests.reserve(selection.records.size());
  for (auto& record : selection.records) {
    // Read before the kind is rewritten below.
    record.desc.align_name = record.function.is_benchmark_kind();
    // Both lists draw on one counter: a test, a benchmark and a test give tests 0 and 2 and
    // benchmark 1 in benchmark mode.
    data::TestNumber number = selection.next_number++;
    if (record.function.is_benchmark_kind() && options.run_benchmarks) {
      selection.benchmarks.emplace_back(number, &record);
      continue;
    }
    if (record.function.kind == data::TestFunctionKind::FixedBench) {
      record.function.kind = data::TestFunctionKind::FixedBenchAsTest;
    } else if (record.function.kind == data::TestFunctionKind::OwnedBench) {
      record.function.kind = data::TestFunctionKind::OwnedBenchAsTest;
    }
    selection.tests.emplace_back(number, &record);
  }
  return selection;
}

std::optional<std::uint64_t> shuffle_seed(const settings::RunOptions& options) {
  // A given seed counts even when shuffling was not asked for.
  if (options.shuffle_seed)
    return options.shuffle_seed;
  if (!options.shuffle)
    return std::nullopt;
  // Seconds and nanoseconds of the wall clock, combined with wrapping so that every date after
  // 1970 gives a seed.
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0) {
    report::failure::raise_failure(std::string_view("Failed to get system time"),
                                   {__FILE__, __LINE__, 1});
  }
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
         static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace runner::run
