/*
 * Checks how a table of test records is narrowed by the run options, then numbered and split into
 * tests and benchmarks, and which seed a shuffled run gets. Small builders make the records;
 * select_tests edits that list in place, and build_selection takes over what is left and hands out
 * the numbers. Expected results are mostly written out by hand, while pattern matching is also
 * compared with a plain second implementation. As selection changes its input, each case starts
 * from a fresh table.
 */
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bench/bench_timer.h"
#include "runner/run/selection.h"

namespace runner::run {
namespace {

data::TestResult passes() {
  return data::TestResult::success();
}

// Its address matters: a benchmark converted to a test is checked to still point here.
data::TestResult measures(bench::BenchTimer&) {
  return data::TestResult::success();
}

data::TestRecord test(std::string name) {
  data::TestRecord record;
  record.desc.name = std::move(name);
  record.function = data::TestFunction::test(&passes);
  return record;
}

data::TestRecord ignored(std::string name) {
  data::TestRecord record = test(std::move(name));
  record.desc.ignore = true;
  return record;
}

data::TestRecord expecting(std::string name, data::PanicExpectation expectation) {
  data::TestRecord record = test(std::move(name));
  record.desc.failure_expectation = std::move(expectation);
  return record;
}

data::TestRecord benchmark(std::string name) {
  data::TestRecord record;
  record.desc.name = std::move(name);
  record.function = data::TestFunction::bench(&measures);
  return record;
}

// A table with every kind of record that selection tells apart, in name order.
std::vector<data::TestRecord> table() {
  // Other tests count on this content: seven records, of which one is ignored, two expect a panic
  // and one is a benchmark. The empty name is there to tell an empty substring pattern from an
  // empty exact one.
  return {
      test(""),
      test("a::alpha"),
      ignored("a::alpha_ignored"),
      expecting("a::beta_panics", data::PanicExpectation::any()),
      expecting("a::beta_panics_with", data::PanicExpectation::with_substring("boom")),
      benchmark("b::bench"),
      test("b::gamma"),
  };
}

// Names of kept records; an ignored one is marked with "(ignored)".
std::vector<std::string> shown(const std::vector<data::TestRecord>& records) {
  // The mark follows the record's ignore flag as selection left it, not the name, so a cleared
  // flag shows up as a missing mark.
  std::vector<std::string> names;
  for (const auto& record : records)
    names.push_back(record.desc.name + (record.desc.ignore ? " (ignored)" : ""));
  return names;
}

TEST(SelectTests, FiltersSkipsExclusionAndIgnoredModes) {
  struct Case {
    const char* what;
    settings::RunOptions options;
    std::vector<std::string> kept;
  };
  // Turns a change to default options into an expression, so that each row can be written inside
  // the initializer list.
  auto with = [](auto change) {
    settings::RunOptions options;
    change(options);
    return options;
  };
  const std::vector<std::string> all = {
      "",         "a::alpha", "a::alpha_ignored (ignored)", "a::beta_panics", "a::beta_panics_with",
      "b::bench", "b::gamma"};
  const std::vector<Case> cases = {
      {"no options", {}, all},
      {"substring filter",
       with([](settings::RunOptions& o) { o.filters = {"alpha"}; }),
       {"a::alpha", "a::alpha_ignored (ignored)"}},
      {"any filter, table order",
       with([](settings::RunOptions& o) {
         // Given in reverse of table order to show that filter order has no effect. "a::alpha_"
         // matches the ignored record but not "a::alpha", which lacks the underscore.
         o.filters = {"gamma", "a::alpha_"};
       }),
       {"a::alpha_ignored (ignored)", "b::gamma"}},
      {"case-sensitive", with([](settings::RunOptions& o) { o.filters = {"ALPHA"}; }), {}},
      {"empty filter matches every name", with([](settings::RunOptions& o) { o.filters = {""}; }),
       all},
      {"empty exact filter matches the empty name",
       with([](settings::RunOptions& o) {
         // As a substring the empty pattern is found in every name, as the row above shows; with
         // exact it equals only the record whose name is empty.
         o.filters = {""};
         o.exact = true;
       }),
       {""}},
      {"exact filter",
       with([](settings::RunOptions& o) {
         o.filters = {"a::alpha", "b::gamma"};
         o.exact = true;
       }),
       {"a::alpha", "b::gamma"}},
      {"exact filter that is a prefix",
       with([](settings::RunOptions& o) {
         // A prefix of "a::alpha" and "a::alpha_ignored" but equal to neither, so nothing is kept.
         o.filters = {"a::alph"};
         o.exact = true;
       }),
       {}},
      {"skip",
       with([](settings::RunOptions& o) {
         o.skip = {"beta", "bench"};
       }),
       {"", "a::alpha", "a::alpha_ignored (ignored)", "b::gamma"}},
      {"exact skip needs the whole name",
       with([](settings::RunOptions& o) {
         // "a::beta" equals no name and drops nothing, so "a::beta_panics_with" stays; the other
         // two patterns each remove the one record of that name.
         o.skip = {"a::beta", "a::beta_panics", ""};
         o.exact = true;
       }),
       {"a::alpha", "a::alpha_ignored (ignored)", "a::beta_panics_with", "b::bench", "b::gamma"}},
      {"filter and skip both match: dropped",
       with([](settings::RunOptions& o) {
         o.filters = {"alpha"};
         // Patterns look at the name, not at the ignore flag: this drops "a::alpha_ignored"
         // because the word is part of its name.
         o.skip = {"ignored"};
       }),
       {"a::alpha"}},
      {"exclude should panic",
       with([](settings::RunOptions& o) { o.exclude_should_panic = true; }),
       {"", "a::alpha", "a::alpha_ignored (ignored)", "b::bench", "b::gamma"}},
      {"include ignored",
       with([](settings::RunOptions& o) {
         // The expected "a::alpha_ignored" has no mark, so this mode must also clear the ignore
         // flag on the record, not just keep it.
         o.ignored_mode = settings::IgnoredMode::Include;
         o.filters = {"a::"};
       }),
       {"a::alpha", "a::alpha_ignored", "a::beta_panics", "a::beta_panics_with"}},
      {"only ignored",
       with([](settings::RunOptions& o) { o.ignored_mode = settings::IgnoredMode::Only; }),
       {"a::alpha_ignored"}},
      {"only ignored after the filter",
       with([](settings::RunOptions& o) {
         o.ignored_mode = settings::IgnoredMode::Only;
         // Both conditions must hold. "b::gamma" passes the filter but is not ignored, and the one
         // ignored record does not contain "gamma", so the list ends up empty.
         o.filters = {"gamma"};
       }),
       {}},
  };
  for (const auto& c : cases) {
    // Built anew for each case, because select_tests removes records and changes flags in the list
    // it is given.
    auto records = table();
    select_tests(c.options, records);
    EXPECT_EQ(shown(records), c.kept) << c.what;
  }
}

// A numbered test holds a pointer to its record, and comparing pointers would say nothing about
// content. This copies out the fields that build_selection decides or must preserve, so that whole
// lists compare by value.
struct Entry {
  data::TestNumber number;
  std::string name;
  data::TestFunctionKind kind;
  bool align_name;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Entry;
// a failed comparison then prints readable fields.
void PrintTo(const Entry& e, std::ostream* out) {
  *out << "{" << e.number << ", " << e.name << ", kind " << static_cast<int>(e.kind) << ", align "
       << e.align_name << "}";
}

// Reads through the record pointers, so the selection that the list came from must still be alive.
std::vector<Entry> entries(const std::vector<NumberedTest>& list) {
  std::vector<Entry> result;
  for (const auto& [number, record] : list)
    result.push_back(
        {number, record->desc.name.str(), record->function.kind, record->desc.align_name});
  return result;
}

// The shards of a selection part it: every selected test in exactly one shard, by position.
// Filters and skip patterns kept by their definition: a name stays when any filter matches it
// (or there are none) and no skip pattern does; a pattern matches by equality under --exact, else
// as a substring.
std::vector<std::string> kept_by_definition(const std::vector<std::string>& names,
                                            const std::vector<std::string>& filters,
                                            const std::vector<std::string>& skip, bool exact) {
  // Gives false for an empty pattern list. That is right for skip patterns, but an empty filter
  // list means no restriction, so the caller tests for it separately.
  auto matches = [&](const std::string& name, const std::vector<std::string>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
      // Searching for an empty pattern succeeds at position 0 in any name. As a skip pattern
      // without exact, it therefore drops everything.
      return exact ? name == p : name.find(p) != std::string::npos;
    });
  };
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    if ((filters.empty() || matches(name, filters)) && !matches(name, skip))
      kept.push_back(name);
  }
  return kept;
}

TEST(SelectTests, MatchingAgreesWithItsDefinition) {
  // "a::b" appears twice because equal names are separate tests and must be kept or dropped
  // together, with both copies in the result. The last name holds bytes outside ASCII.
  const std::vector<std::string> names = {
      "", "a", "a::b", "a::b", "a::bc", "ab", "b::a", "x::a::b", "\xC3\xA4::\xC3\xB6"};
  // Each list serves as filters and as skip patterns in every pairing, with and without exact: 2 *
  // 10 * 10 = 200 selections. For example, the filter "a::b" alone keeps four names as a substring
  // (both copies, "a::bc" and "x::a::b") and two under exact.
  const std::vector<std::vector<std::string>> pattern_lists = {
      {},
      {""},
      {"a"},
      {"a::b"},
      {"a::b", "a::b"},
      {"", "zz"},
      {"b", "a::b", "zz"},
      {"x::a::b", "ab", "a"},
      {"\xC3\xA4", "::"},
      {"A::B"},
  };
  for (bool exact : {false, true}) {
    for (const auto& filters : pattern_lists) {
      for (const auto& skip : pattern_lists) {
        settings::RunOptions options;
        options.exact = exact;
        options.filters = filters;
        options.skip = skip;
        std::vector<data::TestRecord> records;
        for (const std::string& name : names)
          records.push_back(test(name));
        select_tests(options, records);
        std::vector<std::string> kept;
        for (const auto& record : records)
          kept.push_back(record.desc.name.str());
        EXPECT_EQ(kept, kept_by_definition(names, filters, skip, exact))
            << "exact " << exact << ", " << filters.size() << " filters, " << skip.size()
            << " skip patterns";
      }
    }
  }
}

// Every test named with --exact, as a tool that runs a chosen list does, and as many skipped:
// the cost is one lookup per test and name, where comparing each test with each name takes
// 2 * 10^10 comparisons and far longer than the bound.
TEST(SelectTests, ExactNamesCostOneLookupEach) {
  constexpr int count = 100'000;
  settings::RunOptions options;
  options.exact = true;
  std::vector<data::TestRecord> records;
  for (int i = 0; i < count; ++i) {
    // Starting at 1'000'000 gives every number seven digits, so the names are equally long and
    // already in name order.
    std::string name = "module::test_" + std::to_string(1'000'000 + i);
    records.push_back(test(name));
    options.filters.push_back(name);
    // Extends a real name but equals none, so each skip pattern has to be looked up and no record
    // is dropped.
    options.skip.push_back(name + "_other");
  }
  // Started after the lists are built, so that only the selection counts against the bound.
  const auto start = std::chrono::steady_clock::now();
  select_tests(options, records);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(records.size(), std::size_t{count});
  EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST(SelectTests, ShardsPartTheSelectionByPosition) {
  settings::RunOptions options;
  options.filters = {"a::"};
  std::vector<std::string> union_of_shards;
  for (std::uint64_t index = 0; index < 3; ++index) {
    // The fields are the shard total and the index. Positions count within the filtered list, not
    // the table: "a::alpha" is second in the table but has position 0 here. With a total of 3,
    // index 0 takes positions 0 and 3, index 1 takes 1 and index 2 takes 2.
    options.shard = settings::Shard{3, index};
    std::vector<data::TestRecord> records = table();
    select_tests(options, records);
    for (const auto& name : shown(records))
      union_of_shards.push_back(name);
    if (index == 0) {
      EXPECT_EQ(shown(records), (std::vector<std::string>{"a::alpha", "a::beta_panics_with"}));
    }
  }
  // The names were gathered shard by shard, so they are sorted before the comparison. A test found
  // in two shards would still show up as a duplicate.
  std::sort(union_of_shards.begin(), union_of_shards.end());
  EXPECT_EQ(union_of_shards, (std::vector<std::string>{"a::alpha", "a::alpha_ignored (ignored)",
                                                       "a::beta_panics", "a::beta_panics_with"}));
  // More shards than tests, and a total too large for any position to reach twice.
  const std::pair<settings::Shard, std::vector<std::string>> sparse[] = {
      {{10, 9}, {}},
      {{10, 2}, {"a::beta_panics"}},
      {{UINT64_MAX, 1}, {"a::alpha_ignored (ignored)"}},
  };
  for (const auto& [shard, kept] : sparse) {
    // The "a::" filter is still set, so four positions, 0 to 3, are shared out: index 2 of 10 gets
    // the third name and index 9 gets nothing.
    options.shard = shard;
    std::vector<data::TestRecord> records = table();
    select_tests(options, records);
    EXPECT_EQ(shown(records), kept) << shard.index;
  }
}

// One record for each pairing of fixed or owned with test or benchmark. Neither benchmark sets
// align_name here, yet the tests below expect it to be true, so build_selection must derive the
// flag from the kind.
std::vector<data::TestRecord> mixed_kinds() {
  data::TestRecord owned_test;
  owned_test.desc.name = "c::owned";
  owned_test.desc.align_name = true;  // not a benchmark, so build_selection clears it
  owned_test.function = data::TestFunction::owned([] { return data::TestResult::success(); });
  data::TestRecord owned_bench;
  owned_bench.desc.name = "c::owned_bench";
  owned_bench.function = data::TestFunction::owned_benchmark(
      [](bench::BenchTimer&) { return data::TestResult::success(); });
  return {test("a::plain"), benchmark("b::bench"), std::move(owned_test), std::move(owned_bench)};
}

TEST(BuildSelection, BenchmarksRunOnceAsTestsOutsideBenchmarkMode) {
  const Selection selection = build_selection(settings::RunOptions{}, mixed_kinds());
  EXPECT_EQ(
      entries(selection.tests),
      (std::vector<Entry>{{0, "a::plain", data::TestFunctionKind::FixedTest, false},
                          {1, "b::bench", data::TestFunctionKind::FixedBenchAsTest, true},
                          {2, "c::owned", data::TestFunctionKind::OwnedTest, false},
                          {3, "c::owned_bench", data::TestFunctionKind::OwnedBenchAsTest, true}}));
  EXPECT_TRUE(selection.benchmarks.empty());
  // The first number not handed out, which equals the total because numbering starts at 0 without
  // gaps.
  EXPECT_EQ(selection.next_number, 4u);
  EXPECT_EQ(selection.total(), 4u);
  // The converted benchmark keeps its function.
  EXPECT_EQ(selection.tests[1].second->function.fixed_bench, &measures);
}

TEST(BuildSelection, BenchmarkModeSharesOneSequenceOfNumbers) {
  settings::RunOptions options;
  options.run_benchmarks = true;
  const Selection selection = build_selection(options, mixed_kinds());
  // Numbers are given by position before the kinds are separated, so the tests hold 0 and 2 while
  // the benchmarks hold 1 and 3, and no number occurs in both lists.
  EXPECT_EQ(entries(selection.tests),
            (std::vector<Entry>{{0, "a::plain", data::TestFunctionKind::FixedTest, false},
                                {2, "c::owned", data::TestFunctionKind::OwnedTest, false}}));
  EXPECT_EQ(entries(selection.benchmarks),
            (std::vector<Entry>{{1, "b::bench", data::TestFunctionKind::FixedBench, true},
                                {3, "c::owned_bench", data::TestFunctionKind::OwnedBench, true}}));
  EXPECT_EQ(selection.total(), 4u);
}

// What the driver hands to the run state: the table records that are in neither list.
std::size_t filtered_out(const settings::RunOptions& options,
                         std::vector<data::TestRecord> records) {
  // Taken first, because select_tests shrinks the list and the records are then moved away.
  const std::size_t table_size = records.size();
  select_tests(options, records);
  return table_size - build_selection(options, std::move(records)).total();
}

TEST(FilteredOut, CountsWhatSelectionLeftOut) {
  const std::vector<data::TestRecord> maybes2 = {test("tests::layered_option"),
                                                 test("tests::simple_option")};
  settings::RunOptions options;
  options.filters = {"layered", "simple"};
  EXPECT_EQ(filtered_out(options, maybes2), 0u);
  // Only one of the two names equals this filter, so 2 - 1 = 1 is left out.
  options.filters = {"tests::simple_option"};
  options.exact = true;
  EXPECT_EQ(filtered_out(options, maybes2), 1u);

  settings::RunOptions exclude;
  exclude.exclude_should_panic = true;
  EXPECT_EQ(filtered_out(exclude, table()), 2u);
  // An ignored test is reported as ignored, not filtered out, unless only ignored tests run.
  EXPECT_EQ(filtered_out(settings::RunOptions{}, table()), 0u);
  settings::RunOptions only;
  only.ignored_mode = settings::IgnoredMode::Only;
  // One of the seven records is ignored, so the other 6 count as filtered out.
  EXPECT_EQ(filtered_out(only, table()), 6u);
  settings::RunOptions benchmarks;
  benchmarks.run_benchmarks = true;
  // The total covers both lists, so a benchmark that moves to the benchmark list is not counted as
  // left out.
  EXPECT_EQ(filtered_out(benchmarks, table()), 0u);
}

// Nanoseconds since the epoch on the realtime clock. The seconds are widened to 64 bits before the
// multiplication, so the product does not depend on the width of time_t.
std::uint64_t wall_clock_nanos() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
         static_cast<std::uint64_t>(now.tv_nsec);
}

TEST(ShuffleSeed, GivenSeedElseWallClockWhenShuffling) {
  settings::RunOptions options;
  EXPECT_EQ(shuffle_seed(options), std::nullopt);

  // Zero is a seed like any other and is returned even though shuffle is not set; only a missing
  // seed gives no value.
  options.shuffle_seed = 0;
  EXPECT_EQ(shuffle_seed(options), 0u);
  options.shuffle = true;
  options.shuffle_seed = 42;
  EXPECT_EQ(shuffle_seed(options), 42u);

  options.shuffle_seed.reset();
  // The seed has no fixed value here, so it is bracketed by two readings. That works only if
  // shuffle_seed uses the same clock and unit as wall_clock_nanos.
  const std::uint64_t before = wall_clock_nanos();
  const auto seed = shuffle_seed(options);
  const std::uint64_t after = wall_clock_nanos();
  // Stops the test here if there is no seed, since the next lines dereference it.
  ASSERT_TRUE(seed.has_value());
  EXPECT_GE(*seed, before);
  EXPECT_LE(*seed, after);
}

}  // namespace
}  // namespace runner::run
