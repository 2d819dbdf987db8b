// A suite split over several processes the way a sharding test executor runs it: each shard
// runs its share, the shards together run every selected test exactly once, and the executor's
// files are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/spawn.h"

namespace {

using Env = std::map<std::string, std::string>;

testsupport::SpawnResult run(std::vector<std::string> args, const Env& extra = {}) {
  return testsupport::run(REGISTERED_FIXTURE_PATH, std::move(args), extra);
}

// The names of the tests a run reported, from its result lines.
std::vector<std::string> reported(const std::string& out) {
  // Matches a result line up to the dots and captures the name, with or without the should-panic
  // note. The match ends before the outcome, which leaves the next newline free to begin the next
  // match. The summary line "test result: ok." does not fit, as no dots follow its second word.
  static const std::regex line("\ntest (\\S+) (- should panic )?\\.\\.\\. ");
  std::vector<std::string> names;
  for (std::sregex_iterator it(out.begin(), out.end(), line, std::regex_constants::match_default),
       end;
       it != end; ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

TEST(Sharding, ShardsTogetherRunEverySelectedTestOnce) {
  std::vector<std::string> whole = reported(run({"--test-threads", "1", "arithmetic"}).out);
  // Stops here if the count is off. Without it, a run that reported nothing would compare equal to
  // three shards that reported nothing.
  ASSERT_EQ(whole.size(), 13u);
  testsupport::TempDir dir("sharding");
  std::vector<std::string> union_of_shards;
  for (int index = 0; index < 3; ++index) {
    // Each shard gets a path of its own, so a file left by an earlier shard cannot satisfy the
    // check for a later one.
    const std::string status = (dir.path() / ("status" + std::to_string(index))).string();
    const auto r =
        run({"--test-threads", "1", "arithmetic"}, {{"TEST_TOTAL_SHARDS", "3"},
                                                    {"TEST_SHARD_INDEX", std::to_string(index)},
                                                    {"TEST_SHARD_STATUS_FILE", status}});
    // Either status is right for a shard: 101 if a failing test is in its share, 0 if not.
    EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 101) << r.err;
    EXPECT_TRUE(std::filesystem::exists(status)) << index;
    const std::vector<std::string> mine = reported(r.out);
    // The header must announce as many tests as have result lines. The plural is fixed, so a share
    // of exactly one test would not match.
    EXPECT_NE(r.out.find("\nrunning " + std::to_string(mine.size()) + " tests\n"),
              std::string::npos)
        << r.out;
    union_of_shards.insert(union_of_shards.end(), mine.begin(), mine.end());
  }
  // Shards report in another order than the whole run, so both lists are sorted first. They stay
  // vectors rather than sets: a test run by two shards appears twice and breaks the equality, as
  // does one that no shard ran.
  std::sort(union_of_shards.begin(), union_of_shards.end());
  std::sort(whole.begin(), whole.end());
  EXPECT_EQ(union_of_shards, whole);
}

TEST(Sharding, ReportFileBesidesTheChosenFormatAndTheExecutorsFilter) {
  testsupport::TempDir dir("sharding");
  const std::string report = (dir.path() / "report.xml").string();
  // The quiet format goes to standard output while the report goes to the file. The filter comes
  // from the environment alone, with no name among the arguments.
  const auto r = run({"-q"}, {{"XML_OUTPUT_FILE", report}, {"TESTBRIDGE_TEST_ONLY", "squares"}});
  EXPECT_EQ(r.exit_code, 101) << r.err;
  EXPECT_NE(r.out.find("\nrunning 3 tests\n"), std::string::npos) << r.out;
  const std::string xml = testsupport::read_file(report);
  EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><testsuites>")) << xml;
  EXPECT_NE(xml.find("failures=\"1\" tests=\"3\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("classname=\"arithmetic::squares\" name=\"wrong\""), std::string::npos) << xml;
  // The echo runs only if xmllint accepts the document, and its complaints are sent to the same
  // output, so a malformed report shows up in the comparison. When the pipe gives no result, the
  // check is skipped.
  const auto well_formed =
      testsupport::pipe_through("xmllint --noout - 2>&1 && echo well-formed", xml);
  if (well_formed) {
    EXPECT_EQ(*well_formed, "well-formed\n");
  }
}

}  // namespace
