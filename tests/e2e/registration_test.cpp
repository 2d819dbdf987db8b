// Tests that register themselves: names, positions and options as the compiler records them,
// cases of one body, fixtures, several files and a hand-written table in one program.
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

TEST(Registration, ListingHoldsEveryTestInNameOrder) {
  const auto listed = run(REGISTERED_FIXTURE_PATH, {"--list"});
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  EXPECT_TRUE(testsupport::matches_expected("registration/listing.txt", listed.out));
  // The places and options each registration recorded.
  const auto json =
      run(REGISTERED_FIXTURE_PATH, {"--list", "-Zunstable-options", "--format", "json"});
  EXPECT_EQ(json.exit_code, 0) << json.err;
  EXPECT_TRUE(testsupport::matches_expected("registration/listing.jsonl", json.out));
}

TEST(Registration, RunShowsEachOutcome) {
  const auto r = run(REGISTERED_FIXTURE_PATH, {"--test-threads", "1"});
  EXPECT_EQ(r.exit_code, 101) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(
      testsupport::matches_expected("registration/run.txt", testsupport::normalize_times(r.out)));
  // The same run as events, times left out.
  const auto json = run(REGISTERED_FIXTURE_PATH,
                        {"--test-threads", "1", "-Zunstable-options", "--format", "json"});
  EXPECT_EQ(json.exit_code, 101) << json.err;
  static const std::regex time(", \"exec_time\": [0-9.]+");
  EXPECT_TRUE(testsupport::matches_expected("registration/run.jsonl",
                                            std::regex_replace(json.out, time, "")));
}

TEST(Registration, CasesAreFilteredLikeAnyTest) {
  const auto r = run(REGISTERED_FIXTURE_PATH, {"--exact", "arithmetic::squares::three"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\nrunning 1 test\ntest arithmetic::squares::three ... ok\n"),
            std::string::npos)
      << r.out;
}

TEST(Registration, TwoTestsOfOneNameAreRefusedWithBothPlaces) {
  const auto r = run(REGISTERED_DUPLICATE_PATH, {});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("thread 'main' panicked at runner/run/registry.cpp:")) << r.err;
  const std::string first = "tests/fixtures/registered/arithmetic.cpp:9:21";
  const std::string second = "tests/fixtures/registered/duplicate.cpp:4:21";
  EXPECT_TRUE(r.err.find("two tests are named arithmetic::adds: at " + first + " and at " +
                         second) != std::string::npos ||
              r.err.find("two tests are named arithmetic::adds: at " + second + " and at " +
                         first) != std::string::npos)
      << r.err;
}

// Registered tests are unit tests, so their JUnit class is their module path; a program built
// with unstable features takes -Z without UNSTABLE_BOOTSTRAP, and one built without refuses it.
TEST(Registration, UnstableFeaturesBuiltInAndJunitClassNames) {
  testsupport::SpawnOptions options;
  options.args = {"-Zunstable-options", "--format", "junit"};
  options.env = testsupport::clean_env();
  const auto built_in = testsupport::spawn(UNSTABLE_FIXTURE_PATH, options);
  EXPECT_EQ(built_in.exit_code, 0) << built_in.err;
  EXPECT_NE(built_in.out.find("<testcase classname=\"unstable\" name=\"passes\""),
            std::string::npos)
      << built_in.out;
  const auto refused = testsupport::spawn(REGISTERED_FIXTURE_PATH, options);
  EXPECT_EQ(refused.exit_code, 101);
  EXPECT_EQ(refused.err, "error: the option `Z` is only accepted on the nightly compiler\n");
}

}  // namespace
