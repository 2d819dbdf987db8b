// Tests written with the newer assertion forms, end to end: how their failures read in the
// pretty format and in the JSON stream.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/spawn.h"

namespace {

testsupport::SpawnResult run(std::vector<std::string> args) {
  testsupport::SpawnOptions options;
  options.args = std::move(args);
  options.env = testsupport::clean_env();
  options.env["UNSTABLE_BOOTSTRAP"] = "1";
  return testsupport::spawn(ASSERTION_FORMS_FIXTURE_PATH, options);
}

TEST(AssertionForms, FailuresShowValuesExpectationsAndContext) {
  const auto r = run({"--test-threads", "1"});
  EXPECT_EQ(r.exit_code, 101) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(testsupport::matches_expected("assertion_forms/run.txt",
                                            testsupport::normalize_times(r.out)));
  const auto json = run({"--test-threads", "1", "-Zunstable-options", "--format", "json"});
  EXPECT_EQ(json.exit_code, 101) << json.err;
  static const std::regex time(", \"exec_time\": [0-9.]+");
  EXPECT_TRUE(testsupport::matches_expected("assertion_forms/run.jsonl",
                                            std::regex_replace(json.out, time, "")));
}

}  // namespace
