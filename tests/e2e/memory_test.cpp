// A run keeps the output of a test only when it will show it: a hundred passing tests that
// print a megabyte each must not hold a hundred megabytes until the summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/spawn.h"

namespace {

testsupport::SpawnResult run(std::vector<std::string> args) {
  testsupport::SpawnOptions options;
  options.args = std::move(args);
  options.env = testsupport::clean_env();
  options.env["UNSTABLE_BOOTSTRAP"] = "1";
  return testsupport::spawn(MEMORY_FIXTURE_PATH, options);
}

constexpr long megabyte_kib = 1024;

TEST(Memory, PassingOutputIsDroppedUnlessItWillBeShown) {
#if SANITIZED_BUILD
  GTEST_SKIP() << "peak memory is not the program's own under a sanitizer";
#endif
  struct Case {
    std::vector<std::string> args;
    long at_most_kib;
  };
  // Four tests at a time print at most a few megabytes before they end; what is shown at the end
  // is the failing test's megabyte, or all 101 with --show-output.
  const Case cases[] = {
      {{"--test-threads", "4"}, 40 * megabyte_kib},
      {{"--test-threads", "4", "-q"}, 40 * megabyte_kib},
      {{"--test-threads", "4", "-Zunstable-options", "--format", "json"}, 40 * megabyte_kib},
      {{"--test-threads", "4", "-Zunstable-options", "--format", "junit"}, 40 * megabyte_kib},
  };
  for (const Case& c : cases) {
    const testsupport::SpawnResult r = run(c.args);
    EXPECT_EQ(r.exit_code, 101) << c.args.back() << r.err;
    EXPECT_LT(r.peak_rss_kib, c.at_most_kib) << c.args.back();
    EXPECT_NE(r.out.find("the one failure"), std::string::npos) << c.args.back();
  }
  // What will be shown is kept, once.
  const testsupport::SpawnResult shown = run({"--test-threads", "4", "--show-output"});
  EXPECT_GT(shown.out.size(), 101u * 1024 * 1024);
  EXPECT_LT(shown.peak_rss_kib, 200 * megabyte_kib);
}

}  // namespace
