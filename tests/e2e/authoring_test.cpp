// The forms of writing tests beyond the plain ones, as a program built with testrunner::main
// lists and runs them: cases made at start-up, tests that skip themselves, printers of values,
// tests that must not run side by side, and set-ups shared by a suite or the whole run.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/scratch.h"
#include "tests/support/spawn.h"

namespace {

testsupport::SpawnResult run(const char* program, std::vector<std::string> args) {
  testsupport::SpawnOptions options;
  options.args = std::move(args);
  options.env = testsupport::clean_env();
  options.env["UNSTABLE_BOOTSTRAP"] = "1";
  return testsupport::spawn(program, options);
}

std::string without_times(const std::string& json) {
  static const std::regex time(", \"exec_time\": [0-9.]+");
  return std::regex_replace(json, time, "");
}

TEST(Authoring, ListingHoldsEveryCaseInNameOrder) {
  const auto listed = run(AUTHORING_FIXTURE_PATH, {"--list"});
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  EXPECT_TRUE(testsupport::matches_expected("authoring/listing.txt", listed.out));
  const auto json =
      run(AUTHORING_FIXTURE_PATH, {"--list", "-Zunstable-options", "--format", "json"});
  EXPECT_EQ(json.exit_code, 0) << json.err;
  EXPECT_TRUE(testsupport::matches_expected("authoring/listing.jsonl", json.out));
}

TEST(Authoring, RunShowsEachOutcome) {
  const auto r = run(AUTHORING_FIXTURE_PATH, {"--test-threads", "1"});
  EXPECT_EQ(r.exit_code, 101) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(
      testsupport::matches_expected("authoring/run.txt", testsupport::normalize_times(r.out)));
  const auto json = run(AUTHORING_FIXTURE_PATH,
                        {"--test-threads", "1", "-Zunstable-options", "--format", "json"});
  EXPECT_EQ(json.exit_code, 101) << json.err;
  EXPECT_TRUE(testsupport::matches_expected("authoring/run.jsonl", without_times(json.out)));
}

// A case made at start-up is a test like any other: filtered by its own name or by its body's.
TEST(Authoring, GeneratedCasesAreFilteredByName) {
  const auto one = run(AUTHORING_FIXTURE_PATH, {"--exact", "generated::files::short.txt"});
  EXPECT_EQ(one.exit_code, 0) << one.err;
  EXPECT_NE(one.out.find("\nrunning 1 test\ntest generated::files::short.txt ... ok\n"),
            std::string::npos)
      << one.out;
  const auto all = run(AUTHORING_FIXTURE_PATH, {"generated::pads::"});
  EXPECT_EQ(all.exit_code, 0) << all.err;
  EXPECT_NE(all.out.find("\nrunning 4 tests\n"), std::string::npos) << all.out;
}

TEST(Authoring, CasesThatCannotBeMadeStopTheProgram) {
  for (const auto& args : {std::vector<std::string>{}, {"--list"}}) {
    const auto r = run(AUTHORING_BAD_CASES_PATH, args);
    EXPECT_EQ(r.exit_code, 101);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "thread 'main' panicked at tests/fixtures/authoring/bad_cases.cpp:15:25:\n"
              "the cases of broken::reads could not be made: samples/ is missing\n"
              "note: run with `TEST_BACKTRACE=1` environment variable to display a backtrace\n");
  }
}

// A skipped test reads as an ignored one with that reason, in the formats the goldens leave out
// too; it ran, so its time is shown.
TEST(Authoring, ASkipReadsAsAnIgnoreInEveryFormat) {
  const std::vector<std::string> one = {"--exact", "skips::with_reason"};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), one.begin(), one.end());
    return run(AUTHORING_FIXTURE_PATH, more);
  };
  const auto terse = with({"-q"});
  EXPECT_EQ(terse.exit_code, 0) << terse.err;
  EXPECT_TRUE(testsupport::normalize_times(terse.out).ends_with(
      "; 1 ignored; 0 measured; 30 filtered out; finished in X.XXs\n\n"
      "test: skips::with_reason, ignore_message: no network here\n\n"))
      << terse.out;
  const auto junit = with({"-Zunstable-options", "--format", "junit"});
  EXPECT_EQ(junit.exit_code, 0) << junit.err;
  EXPECT_NE(junit.out.find("failures=\"0\" tests=\"1\" skipped=\"1\" ><system-out/>"),
            std::string::npos)
      << junit.out;
  testsupport::TempDir dir("authoring_skip");
  const auto log_path = (dir.path() / "log.txt").string();
  const auto logged = with({"--logfile", log_path});
  EXPECT_EQ(logged.exit_code, 0) << logged.err;
  std::ifstream log(log_path);
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_EQ(text.str(), "ignored: no network here skips::with_reason\n");
  const auto timed = with({"-Zunstable-options", "--report-time"});
  EXPECT_TRUE(std::regex_search(
      timed.out,
      std::regex("\ntest skips::with_reason \\.\\.\\. ignored, no network here <[0-9.]+s>\n")))
      << timed.out;
}

TEST(Authoring, ABenchmarkSkipsWhenMeasuredToo) {
  const auto r = run(AUTHORING_FIXTURE_PATH, {"--bench", "--exact", "skips::bench_without_data"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\ntest skips::bench_without_data ... ignored, no data to measure\n"),
            std::string::npos)
      << r.out;
}

// With ignored tests included, a test marked ignored runs; when it skips without a reason, the
// mark's reason is not shown for it.
TEST(Authoring, ASkipWithoutReasonShowsNoneEvenWhenMarkedIgnored) {
  const auto r =
      run(AUTHORING_FIXTURE_PATH, {"--include-ignored", "--exact", "skips::marked_ignored_too"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\ntest skips::marked_ignored_too ... ignored\n"), std::string::npos)
      << r.out;
}

// Writers of one file, and a test that must be the only one running: with more threads than
// tests, every run of them would collide somewhere unless the loop keeps them apart.
TEST(Authoring, ExclusiveTestsNeverRunSideBySide) {
  testsupport::TempDir dir("authoring_exclusive");
  testsupport::SpawnOptions options;
  options.args = {"--test-threads", "8"};
  options.env = testsupport::clean_env();
  options.env["EXCLUSIVE_FIXTURE_FILE"] = (dir.path() / "shared.txt").string();
  for (int run = 0; run < 30; ++run) {
    const auto r = testsupport::spawn(EXCLUSIVE_FIXTURE_PATH, options);
    ASSERT_EQ(r.exit_code, 0) << "run " << run << ":\n" << r.out << r.err;
    ASSERT_NE(r.out.find("\ntest result: ok. 7 passed; 0 failed;"), std::string::npos) << r.out;
  }
  // A default group for the tests that name none keeps those apart too, and the rest as before.
  options.env["TEST_EXCLUSIVE_DEFAULT"] = "serial";
  for (int run = 0; run < 5; ++run) {
    const auto r = testsupport::spawn(EXCLUSIVE_FIXTURE_PATH, options);
    ASSERT_EQ(r.exit_code, 0) << "run " << run << ":\n" << r.out << r.err;
  }
}

// The JSON listing names a test's group and whether it runs alone; the other formats list as
// before.
TEST(Authoring, ListingShowsExclusiveGroupsInJsonOnly) {
  const auto listed = run(EXCLUSIVE_FIXTURE_PATH, {"--list"});
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  EXPECT_TRUE(testsupport::matches_expected("authoring/exclusive_listing.txt", listed.out));
  const auto json =
      run(EXCLUSIVE_FIXTURE_PATH, {"--list", "-Zunstable-options", "--format", "json"});
  EXPECT_EQ(json.exit_code, 0) << json.err;
  EXPECT_TRUE(testsupport::matches_expected("authoring/exclusive_listing.jsonl", json.out));
  testsupport::SpawnOptions options;
  options.args = {"--list", "-Zunstable-options", "--format", "json", "plain::takes_a_while_too"};
  options.env = testsupport::clean_env();
  options.env["UNSTABLE_BOOTSTRAP"] = "1";
  options.env["TEST_EXCLUSIVE_DEFAULT"] = "serial";
  const auto defaulted = testsupport::spawn(EXCLUSIVE_FIXTURE_PATH, options);
  EXPECT_NE(defaulted.out.find("\"end_col\": 33, \"exclusive_group\": \"serial\" }\n"),
            std::string::npos)
      << defaulted.out;
}

// What a suite's and the run's set-ups print goes with the first test that needs them, their
// tear-downs' with the last; a failed set-up fails every test it covers, a failed tear-down the
// last one.
TEST(Authoring, SharedSetUpsRunOnceAroundTheTestsTheyCover) {
  const auto r = run(SET_UP_FIXTURE_PATH, {"--test-threads", "1", "--show-output"});
  EXPECT_EQ(r.exit_code, 101) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(
      testsupport::matches_expected("authoring/set_up.txt", testsupport::normalize_times(r.out)));
  const auto json =
      run(SET_UP_FIXTURE_PATH, {"--test-threads", "1", "-Zunstable-options", "--format", "json"});
  EXPECT_EQ(json.exit_code, 101) << json.err;
  EXPECT_TRUE(testsupport::matches_expected("authoring/set_up.jsonl", without_times(json.out)));
  const auto failed = run(SET_UP_FAILS_PATH, {"--test-threads", "1"});
  EXPECT_EQ(failed.exit_code, 101) << failed.err;
  EXPECT_TRUE(testsupport::matches_expected("authoring/set_up_fails.txt",
                                            testsupport::normalize_times(failed.out)));
}

// In parallel the suite's tests wait for its set-up, which runs once, as its tear-down does.
TEST(Authoring, SharedSetUpsRunOnceInParallelToo) {
  for (int run_number = 0; run_number < 10; ++run_number) {
    const auto r = run(SET_UP_FIXTURE_PATH, {"--test-threads", "8", "--show-output"});
    ASSERT_EQ(r.exit_code, 101) << r.err;
    ASSERT_NE(r.out.find("\ntest result: FAILED. 4 passed; 3 failed;"), std::string::npos) << r.out;
    for (const std::string line : {"\nsuite set up\n", "\nsuite torn down\n",
                                   "\nenvironment set up\n", "\nenvironment torn down\n"}) {
      const auto first = r.out.find(line);
      ASSERT_NE(first, std::string::npos) << line << r.out;
      ASSERT_EQ(r.out.find(line, first + 1), std::string::npos) << line << r.out;
    }
  }
}

// A single test of a suite is its first and its last; tests that do not run set nothing up.
TEST(Authoring, SharedSetUpsFollowTheSelection) {
  const auto one = run(SET_UP_FIXTURE_PATH, {"--exact", "Database::inserts_rows", "--show-output"});
  EXPECT_EQ(one.exit_code, 0) << one.err;
  EXPECT_NE(one.out.find("---- Database::inserts_rows stdout ----\nenvironment set up\nsuite set "
                         "up\nsuite torn down\nenvironment torn down\n"),
            std::string::npos)
      << one.out;
  const auto none = run(SET_UP_FIXTURE_PATH, {"--bench", "--show-output"});
  EXPECT_EQ(none.exit_code, 0) << none.err;
  EXPECT_EQ(none.out.find("set up"), std::string::npos) << none.out;
}

}  // namespace
