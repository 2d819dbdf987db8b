/*
 * Narrows the records to those the options ask for, then numbers them and splits them into tests
 * and benchmarks; it also supplies the shuffle seed. Sharding comes after the filters, so shards
 * divide the filtered list and cover it without overlap only when given the same records and
 * options. The selection owns the records and its lists are built from their addresses, so that
 * vector must not reallocate afterwards.
 */
#include "runner/selection.h"

#include <time.h>

#include <algorithm>

#include "report/failure/failure.h"

namespace runner {

namespace {

bool matches(const RunOptions& options, std::string_view name, const std::string& pattern) {
  // Without exact, a pattern matches anywhere in the name: "io" selects "audio_test", and an empty
  // pattern selects everything.
  return options.exact ? name == pattern : name.find(pattern) != std::string_view::npos;
}

bool any_matches(const RunOptions& options, std::string_view name,
                 const std::vector<std::string>& patterns) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return matches(options, name, p); });
}

template <class Keep>
void keep_if(std::vector<TestRecord>& records, Keep keep) {
  // remove_if keeps the order of the remaining records, which the shard positions depend on.
  records.erase(
      std::remove_if(records.begin(), records.end(), [&](const TestRecord& r) { return !keep(r); }),
      records.end());
}

}  // namespace

void select_tests(const RunOptions& options, std::vector<TestRecord>& records) {
  // No filters means keep all; without this check, any_of over an empty list would drop every
  // record.
  if (!options.filters.empty()) {
    keep_if(records, [&](const TestRecord& r) {
      return any_matches(options, r.desc.name, options.filters);
    });
  }
  if (!options.skip.empty()) {
    keep_if(records,
            [&](const TestRecord& r) { return !any_matches(options, r.desc.name, options.skip); });
  }
  if (options.exclude_should_panic) {
    keep_if(records, [](const TestRecord& r) {
      return r.desc.failure_expectation.kind == PanicExpectation::Kind::None;
    });
  }
  // Skip leaves ignored records in the list with their flag set. The other modes clear the flag so
  // that they run, Only after dropping the rest.
  switch (options.ignored_mode) {
    case IgnoredMode::Skip:
      break;
    case IgnoredMode::Only:
      keep_if(records, [](const TestRecord& r) { return r.desc.ignore; });
      [[fallthrough]];
    case IgnoredMode::Include:
      for (auto& record : records)
        record.desc.ignore = false;
      break;
  }
  // Takes every total-th record from index on: index 1 of 3 over 8 records takes positions 1, 4
  // and 7. An index past the end gives an empty shard, and total must be at least 1 for the
  // position to advance.
  if (options.shard) {
    std::vector<TestRecord> mine;
    const std::uint64_t step = options.shard->total;
    for (std::uint64_t position = options.shard->index; position < records.size();) {
      mine.push_back(std::move(records[position]));
      // Checked before adding, so a huge total cannot wrap the position around.
      if (records.size() - position <= step)
        break;
      position += step;
    }
    records = std::move(mine);
  }
}

Selection build_selection(const RunOptions& options, std::vector<TestRecord> records) {
  Selection selection;
  selection.records = std::move(records);
  selection.tests.reserve(selection.records.size());
  for (auto& record : selection.records) {
    // Taken from the registered kind, before a benchmark may be turned into a test below.
    record.desc.align_name = record.function.is_benchmark_kind();
    // Numbers follow record order and are shared by both lists, so none repeats.
    TestNumber number = selection.next_number++;
    if (record.function.is_benchmark_kind() && options.run_benchmarks) {
      selection.benchmarks.emplace_back(number, &record);
      continue;
    }
    if (record.function.kind == TestFunctionKind::FixedBench) {
      record.function.kind = TestFunctionKind::FixedBenchAsTest;
    } else if (record.function.kind == TestFunctionKind::OwnedBench) {
      record.function.kind = TestFunctionKind::OwnedBenchAsTest;
    }
    selection.tests.emplace_back(number, &record);
  }
  return selection;
}

std::optional<std::uint64_t> shuffle_seed(const RunOptions& options) {
  // An explicit seed wins even when shuffle is off; an empty result means no seed.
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

}  // namespace runner
