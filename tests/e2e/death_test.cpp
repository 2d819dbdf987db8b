// Death tests end to end: statements that end the process, run in the program started again,
// judged by how that process ended and what it wrote to standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/spawn.h"

namespace {

TEST(DeathTests, EachEndingIsJudged) {
  testsupport::SpawnOptions options;
  options.args = {"--test-threads", "1"};
  options.env = testsupport::clean_env();
  const auto r = testsupport::spawn(DEATH_FIXTURE_PATH, options);
  EXPECT_EQ(r.exit_code, 101) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(testsupport::matches_expected("death/run.txt", testsupport::normalize_times(r.out)));
}

// Side by side, each death test starts and judges its own processes.
TEST(DeathTests, JudgedAlikeInParallel) {
  testsupport::SpawnOptions options;
  options.args = {"--test-threads", "6"};
  options.env = testsupport::clean_env();
  for (int round = 0; round < 5; ++round) {
    const auto r = testsupport::spawn(DEATH_FIXTURE_PATH, options);
    EXPECT_EQ(r.exit_code, 101) << r.err;
    EXPECT_NE(r.out.find("test result: FAILED. 1 passed; 5 failed;"), std::string::npos) << r.out;
  }
}

}  // namespace
