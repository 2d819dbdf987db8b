// A table of records made at start-up whose functions are callables made at run time: they are
// listed, run, measured and reported like fixed ones.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/spawn.h"

namespace {

using testsupport::normalize_times;
using testsupport::run;

// Keeps the file name and replaces only the line and column, so "panicked at a.cpp:12:5:" becomes
// "panicked at a.cpp:L:C:". The pattern cannot cross a newline, so each report is rewritten within
// its own line.
std::string without_position(const std::string& text) {
  static const std::regex position(R"(panicked at ([^\n]+):\d+:\d+:)");
  return std::regex_replace(text, position, "panicked at $1:L:C:");
}

TEST(OwnedTable, ItsTestsAndBenchmarksAreListedRunAndReported) {
  const auto listed = run(OWNED_TABLE_PATH, {"--list"});
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  // The order is by full name, which puts the benchmark before the tests, and the totals count the
  // two kinds apart.
  EXPECT_EQ(listed.out,
            "owned::bench::counts: benchmark\n"
            "owned::fixed: test\n"
            "owned::squares::of_2: test\n"
            "owned::squares::of_3: test\n"
            "owned::squares::of_4: test\n\n"
            "4 tests, 1 benchmark\n");

  // Without --bench the benchmark is run as a test: the header says 5 where the listing counted 4
  // tests, and the summary has 0 measured.
  const auto r = run(OWNED_TABLE_PATH, {"--test-threads", "1"});
  // The status is 101 because of_4 fails its comparison of 16 with 15; the other four pass.
  EXPECT_EQ(r.exit_code, 101) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(without_position(normalize_times(r.out)),
            "\nrunning 5 tests\n"
            "test owned::bench::counts ... ok\n"
            "test owned::fixed ... ok\n"
            "test owned::squares::of_2 ... ok\n"
            "test owned::squares::of_3 ... ok\n"
            "test owned::squares::of_4 ... FAILED\n\n"
            "failures:\n\n"
            "---- owned::squares::of_4 stdout ----\n"
            "thread 'owned::squares::of_4' panicked at tests/fixtures/owned_table.cpp:L:C:\n"
            "assertion `left == right` failed\n  left: 16\n right: 15\n"
            "note: run with `TEST_BACKTRACE=1` environment variable to display a backtrace\n\n\n"
            "failures:\n    owned::squares::of_4\n\n"
            "test result: FAILED. 4 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out; "
            "finished in X.XXs\n\n");

  // The filter keeps one of the five entries, hence 4 filtered out. The failing of_4 is among
  // those left out, so this run ends with 0.
  const auto measured = run(OWNED_TABLE_PATH, {"--bench", "owned::bench"});
  EXPECT_EQ(measured.exit_code, 0) << measured.err;
  // Only the text before the figures is compared, since the measured time differs from run to run.
  EXPECT_NE(measured.out.find("\ntest owned::bench::counts ... bench: "), std::string::npos)
      << measured.out;
  EXPECT_NE(measured.out.find(" 0 passed; 0 failed; 0 ignored; 1 measured; 4 filtered out;"),
            std::string::npos)
      << measured.out;
}

// An owned record still needs a callable, and the kinds the runner makes of benchmarks for a
// run are its own.
TEST(OwnedTable, RecordsATableCannotHoldAreRefused) {
  // Each pair holds the value of BAD_TABLE and a part of the message expected for it. The second
  // message includes its newline, so nothing may follow it on that line.
  const std::pair<const char*, const char*> cases[] = {
      {"", "the test table entry bad::bench_as_test has a function kind that a table cannot hold"},
      {"empty_callable",
       "the test table entry bad::owned_without_callable has no function to call\n"},
  };
  for (const auto& [table, message] : cases) {
    const auto r = run(BAD_TABLE_PATH, {}, {{"BAD_TABLE", table}});
    EXPECT_EQ(r.exit_code, 101) << table;
    // Empty output means that the table is refused before even the "running" header is printed.
    EXPECT_EQ(r.out, "") << table;
    // The prefix stops after the file name, so the check holds when the line in registry.cpp
    // moves.
    EXPECT_TRUE(r.err.starts_with("thread 'main' panicked at runner/run/registry.cpp:")) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
}

}  // namespace
