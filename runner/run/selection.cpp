#include "runner/run/selection.h"

#include <time.h>

#include <algorithm>

#include "report/failure/failure.h"

namespace runner::run {

namespace {

bool matches(const settings::RunOptions& options, std::string_view name,
             const std::string& pattern) {
  return options.exact ? name == pattern : name.find(pattern) != std::string_view::npos;
}

bool any_matches(const settings::RunOptions& options, std::string_view name,
                 const std::vector<std::string>& patterns) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return matches(options, name, p); });
}

template <class Keep>
void keep_if(std::vector<data::TestRecord>& records, Keep keep) {
  records.erase(std::remove_if(records.begin(), records.end(),
                               [&](const data::TestRecord& r) { return !keep(r); }),
                records.end());
}

}  // namespace

void select_tests(const settings::RunOptions& options, std::vector<data::TestRecord>& records) {
  if (!options.filters.empty()) {
    keep_if(records, [&](const data::TestRecord& r) {
      return any_matches(options, r.desc.name, options.filters);
    });
  }
  if (!options.skip.empty()) {
    keep_if(records, [&](const data::TestRecord& r) {
      return !any_matches(options, r.desc.name, options.skip);
    });
  }
  if (options.exclude_should_panic) {
    keep_if(records, [](const data::TestRecord& r) {
      return r.desc.failure_expectation.kind == data::PanicExpectation::Kind::None;
    });
  }
  switch (options.ignored_mode) {
    case settings::IgnoredMode::Skip:
      break;
    case settings::IgnoredMode::Only:
      keep_if(records, [](const data::TestRecord& r) { return r.desc.ignore; });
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
  if (options.shard) {
    std::vector<data::TestRecord> mine;
    const std::uint64_t step = options.shard->total;
    for (std::uint64_t position = options.shard->index; position < records.size();) {
      mine.push_back(std::move(records[position]));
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
  selection.records = std::move(records);
  selection.tests.reserve(selection.records.size());
  for (auto& record : selection.records) {
    record.desc.align_name = record.function.is_benchmark_kind();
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
