// A front end hands the runner its tests in its own order, with its options laid over the
// runner's: the run keeps the order, repeats, writes the JSON stream into a file, refuses two
// tests of one name, and takes the runner's own options (with -Z unstable-options unasked).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch.h"
#include "tests/support/spawn.h"

namespace {

using testsupport::normalize_times;
using testsupport::run;

constexpr const char* passing_run =
    "\nrunning 3 tests\n"
    "test Zeta.first ... ok\n"
    "test Alpha.second ... ok\n"
    "test Mid.third ... ok\n\n"
    "test result: ok. 3 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
    "finished in X.XXs\n\n";

TEST(FrontEndRun, KeepsTheFrontEndsOrderAndRepeats) {
  const auto once = run(FRONT_END_RUN_PATH, {"--test-threads", "1"});
  EXPECT_EQ(once.exit_code, 0) << once.err;
  EXPECT_EQ(normalize_times(once.out), passing_run);

  const auto twice = run(FRONT_END_RUN_PATH, {"--test-threads", "1", "--twice"});
  EXPECT_EQ(twice.exit_code, 0) << twice.err;
  EXPECT_EQ(normalize_times(twice.out), std::string(passing_run) + passing_run);

  // The runner's filters and listing still apply, in the same order.
  const auto listed = run(FRONT_END_RUN_PATH, {"--list", "e"});
  EXPECT_EQ(listed.out, "Zeta.first: test\nAlpha.second: test\n\n2 tests, 0 benchmarks\n");
}

TEST(FrontEndRun, AFailureInAnyRepetitionFailsTheProgram) {
  const auto r =
      run(FRONT_END_RUN_PATH, {"--test-threads", "1", "--twice", "-q"}, {{"FRONT_END_FAIL", "1"}});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_NE(r.out.find("---- Alpha.second stdout ----\nsaid by the failing test\n"),
            std::string::npos)
      << r.out;
}

TEST(FrontEndRun, WritesTheJsonStreamIntoTheFileAsked) {
  testsupport::TempDir dir("front_end_run");
  const std::string file = (dir.path() / "events.json").string();
  const auto r = run(FRONT_END_RUN_PATH, {"--test-threads", "1", "--json=" + file});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string events = testsupport::read_file(file);
  EXPECT_EQ(events.rfind("{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 3 }\n", 0),
            0u)
      << events;
  EXPECT_NE(events.find("{ \"type\": \"test\", \"name\": \"Mid.third\", \"event\": \"ok\" }"),
            std::string::npos)
      << events;
}

TEST(FrontEndRun, TakesUnstableOptionsWithoutBootstrap) {
  const auto r = run(FRONT_END_RUN_PATH, {"-Z", "unstable-options", "--format", "json"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 3 }\n", 0),
            0u)
      << r.out;
}

TEST(FrontEndRun, RefusesTwoTestsOfOneName) {
  const auto r = run(FRONT_END_RUN_PATH, {"--duplicate"});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_NE(r.err.find("two tests are named Zeta.first: at tests/fixtures/front_end_run.cpp:1:1 "
                       "and at tests/fixtures/front_end_run.cpp:1:1"),
            std::string::npos)
      << r.err;
}

}  // namespace
