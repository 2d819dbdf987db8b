// The run loop's choice of the next test to start when tests must not run side by side.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runner/run/schedule.h"

namespace runner::run {
namespace {

// The defaults describe an ordinary test, so {} in the table is one without a group that may share
// the run.
struct Waiting {
  const char* group = "";
  bool alone = false;
  bool ignore = false;
};

struct Case {
  const char* what;
  std::vector<Waiting> waiting;
  std::vector<Exclusion> running;
  // Index into waiting of the test to start, or nullopt when none may start yet.
  std::optional<std::size_t> expected;
};

TEST(NextToStart, TakesTheFirstTestThatMayRunBesideTheRunningOnes) {
  const Exclusion files{"files", false};
  const Exclusion plain{};
  const Exclusion lone{"", true};
  // A group clash only skips that test, but a waiting alone test blocks those behind it: with
  // "files" running, the ungrouped third test stays back although nothing running conflicts with
  // it. Ignoring a test lifts both its group and its alone restriction.
  const std::vector<Case> cases = {
      {"nothing in the way", {{}, {}}, {plain, files}, 0},
      {"another group runs", {{"files"}}, {Exclusion{"db", false}}, 0},
      {"its group runs: the next one", {{"files"}, {"db"}, {}}, {files}, 1},
      {"every one's group runs", {{"files"}, {"files"}}, {files}, std::nullopt},
      {"an alone test waits for the others", {{"", true}, {}}, {plain}, std::nullopt},
      {"an alone test starts when none runs", {{"", true}, {}}, {}, 0},
      {"nothing behind an alone test overtakes it",
       {{"files"}, {"", true}, {}},
       {files},
       std::nullopt},
      {"nothing starts beside an alone test", {{}, {}}, {lone}, std::nullopt},
      {"an ignored test runs nothing, so nothing is in its way",
       {{"files", true, true}},
       {files},
       0},
      {"nothing waits", {}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Sized in full beforehand because waiting stores pointers to the elements, which growth of
    // the vector could invalidate.
    std::vector<data::TestRecord> records(c.waiting.size());
    std::vector<NumberedTest> waiting;
    for (std::size_t i = 0; i < c.waiting.size(); ++i) {
      records[i].desc.exclusive_group = c.waiting[i].group;
      records[i].desc.alone = c.waiting[i].alone;
      records[i].desc.ignore = c.waiting[i].ignore;
      // The number equals the position, so expected can be read as either.
      waiting.emplace_back(i, &records[i]);
    }
    EXPECT_EQ(next_to_start(waiting, c.running, false), c.expected) << c.what;
  }
}

// When tests are only reported, none runs, and none is kept from starting.
TEST(NextToStart, TestsThatAreOnlyReportedKeepNothingFromStarting) {
  data::TestRecord lone;
  lone.desc.alone = true;
  const std::vector<NumberedTest> waiting = {{0, &lone}};
  // The second argument says that tests are only reported, which drops the alone flag even though
  // the description sets it.
  const Exclusion reported = exclusion_of(lone.desc, true);
  EXPECT_FALSE(reported.alone);
  EXPECT_EQ(next_to_start(waiting, std::vector<Exclusion>{reported}, true), 0u);
}

}  // namespace
}  // namespace runner::run
