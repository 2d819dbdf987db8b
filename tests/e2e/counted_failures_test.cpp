// Every failure a test raises counts, wherever it is raised and whatever the test does with it:
// caught by the test, made on a thread it started, raised in a fixture's tear-down, thrown as a
// value that is no std::exception, or raised by a helper after its test had ended.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/spawn.h"

namespace {

testsupport::SpawnResult run(std::vector<std::string> args) {
  return testsupport::run(COUNTED_FAILURES_PATH, std::move(args));
}

// The late:: tests need an order of their own, and run alone.
const std::vector<std::string> skip_late = {"--skip", "late::"};

TEST(CountedFailures, EveryRaisedFailureFailsItsTest) {
  std::vector<std::string> args = skip_late;
  args.insert(args.end(), {"--test-threads", "1"});
  const auto r = run(args);
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(testsupport::matches_expected("counted_failures/serial.txt",
                                            testsupport::normalize_times(r.out)));
}

// In parallel the same results, each once: the summary counts one result per test.
TEST(CountedFailures, ParallelRunGivesOneResultPerTest) {
  std::vector<std::string> args = skip_late;
  args.insert(args.end(), {"--test-threads", "4"});
  const auto r = run(args);
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  const std::string out = testsupport::normalize_times(r.out);
  EXPECT_NE(out.find("\ntest result: FAILED. 6 passed; 12 failed; 0 ignored; 0 measured; 2 "
                     "filtered out; finished in X.XXs\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("test thrown::passes_after_null_what ... ok\n"), std::string::npos) << out;
}

// A helper that fails after its test has ended fails the run, and says which test started it;
// the tests' own results stay as they were.
TEST(CountedFailures, HelperFailingAfterItsTestEndedFailsTheRun) {
  const auto r = run({"--test-threads", "1", "late::"});
  EXPECT_EQ(r.exit_code, 101);
  const std::string out = testsupport::normalize_times(r.out);
  EXPECT_NE(out.find("test late::first ... ok\ntest late::second ... ok\n"), std::string::npos)
      << out;
  static const std::regex position("counted_failures\\.cpp:[0-9]+:[0-9]+:");
  EXPECT_EQ(std::regex_replace(r.err, position, "counted_failures.cpp:L:C:"),
            "error: test late::first had ended when a thread it started failed:\n"
            "thread '<unnamed>' panicked at tests/fixtures/counted_failures.cpp:L:C:\n"
            "assertion failed: false: too late\n");
}

}  // namespace
