// The forms of writing tests beyond the plain ones, as a program built with testrunner::main
// lists and runs them: cases made at start-up.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/golden.h"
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

}  // namespace
