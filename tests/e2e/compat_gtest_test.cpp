// The GoogleTest front end as a user meets it: the same test files built against the installed
// GoogleTest and against the front end give every test the same outcome, in a parallel and a
// serial run; the front end reads GoogleTest's flags; a crash names its test and output shows
// only for failing tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/spawn.h"

namespace {

using Outcomes = std::map<std::string, std::string>;

// One set of test files built twice: real is the program linked with the installed GoogleTest,
// ours the one built against the front end.
struct Suite {
  const char* name;
  const char* real;
  const char* ours;
};

// The order matters: several tests below take the structure suite as suites[1], so a new entry
// belongs at the end.
const Suite suites[] = {
    {"assertions", COMPAT_GTEST_ASSERTIONS_REAL_PATH, COMPAT_GTEST_ASSERTIONS_PATH},
    {"structure", COMPAT_GTEST_STRUCTURE_REAL_PATH, COMPAT_GTEST_STRUCTURE_PATH},
    {"matchers", COMPAT_GTEST_MATCHERS_REAL_PATH, COMPAT_GTEST_MATCHERS_PATH},
};

// Lines come back without their newline. A last line that lacks one is still returned, and a final
// newline adds no empty line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// GoogleTest's JSON report: each test's outcome, in the order the tests ran.
std::vector<std::pair<std::string, std::string>> real_outcomes(const std::string& report) {
  // The report is read line by line, not parsed as JSON. The opening bracket after "failures" sets
  // a test's list of failures apart from the plain failure counts, which have the same key but a
  // number as their value.
  static const std::regex field(
      "^ *\"(name|status|result|classname)\": \"([^\"]*)|\"(failures)\": \\[");
  std::vector<std::pair<std::string, std::string>> tests;
  std::string name, status, result;
  // A test's fields are gathered until its "classname" arrives, which the report writes after
  // name, status and result. That line stores the test; a failures list comes later still and
  // changes the entry just stored. A suite's own "name" is harmless, since the test's name
  // overwrites it first.
  for (const std::string& line : lines_of(report)) {
    std::smatch m;
    if (!std::regex_search(line, m, field))
      continue;
    const std::string key = m[1].matched ? std::string(m[1]) : std::string(m[3]);
    // GoogleTest writes a slash in its JSON as backslash and slash. Undoing that gives
    // "positive/0", the form in which the runner reports the name.
    if (key == "name")
      name = std::regex_replace(std::string(m[2]), std::regex("\\\\/"), "/");
    else if (key == "status")
      status = m[2];
    else if (key == "result")
      result = m[2];
    else if (key == "classname")
      tests.emplace_back(
          std::regex_replace(std::string(m[2]), std::regex("\\\\/"), "/") + "." + name,
          status == "NOTRUN"    ? "not run"
          : result == "SKIPPED" ? "skipped"
                                : "passed");
    else if (key == "failures" && !tests.empty())
      tests.back().second = "failed";
  }
  return tests;
}

struct OurRun {
  Outcomes outcomes;
  std::vector<std::string> started;  // in the order the tests started
};

// The runner's JSON event stream. A test skipped while it ran is ignored with a message; a
// disabled one without.
OurRun our_outcomes(const std::string& stream) {
  // Groups 1 and 2 hold the name of a started and of a finished test, group 3 the event. Group 4
  // matches only if a message follows on the same line, which is what tells a skipped test from a
  // disabled one.
  static const std::regex test_event(
      "\"type\": \"test\", (?:\"event\": \"started\", \"name\": \"([^\"]*)\"|\"name\": "
      "\"([^\"]*)\", \"event\": \"([a-z]+)\"(.*\"message\": )?)");
  OurRun run;
  for (const std::string& line : lines_of(stream)) {
    std::smatch m;
    if (!std::regex_search(line, m, test_event))
      continue;
    if (m[1].matched) {
      run.started.push_back(m[1]);
      continue;
    }
    const std::string event = m[3];
    // The event is looked at before the message, so a failed test that carries a message stays
    // failed. The words are the same four that real_outcomes() uses, which lets the maps be
    // compared directly.
    run.outcomes[m[2]] = event == "ok"       ? "passed"
                         : event == "failed" ? "failed"
                         : m[4].matched      ? "skipped"
                                             : "not run";
  }
  return run;
}

std::vector<std::pair<std::string, std::string>> run_real(const Suite& suite,
                                                          std::vector<std::string> args) {
  testsupport::TempDir dir("compat_gtest");
  const std::string report = (dir.path() / "report.json").string();
  args.push_back("--gtest_output=json:" + report);
  const auto r = testsupport::run(suite.real, args);
  // The suites fail on purpose, so a nonzero exit code is normal here and only -1 is refused.
  EXPECT_NE(r.exit_code, -1) << r.err;
  return real_outcomes(testsupport::read_file(report));
}

OurRun run_ours(const Suite& suite, std::vector<std::string> args,
                const std::map<std::string, std::string>& env = {}) {
  args.insert(args.end(), {"-Z", "unstable-options", "--format", "json"});
  const auto r = testsupport::run(suite.ours, args, env);
  // The runner ends with 0 when all is well and 101 when tests failed; other codes would mean that
  // the events cannot be relied on.
  EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 101) << r.exit_code << r.err;
  return our_outcomes(r.out);
}

// Gives up the run order so that a parallel run can be compared. If a name occurred twice, the
// first entry would stay.
Outcomes as_map(const std::vector<std::pair<std::string, std::string>>& tests) {
  return Outcomes(tests.begin(), tests.end());
}

// A real program that uses GoogleTest's own main prints this line before the listing. Just that
// first line is cut, and a listing without it is returned unchanged.
std::string without_main_banner(const std::string& listing) {
  const std::string banner = "Running main() from";
  if (listing.rfind(banner, 0) != 0)
    return listing;
  return listing.substr(listing.find('\n') + 1);
}

TEST(CompatGtest, EveryOutcomeEqualsGoogleTestsInParallelAndSerialRuns) {
  for (const Suite& suite : suites) {
    SCOPED_TRACE(suite.name);
    const auto real = run_real(suite, {});
    // A lower bound keeps an empty or cut-off report from agreeing with an equally empty run.
    ASSERT_GT(real.size(), 20u);
    EXPECT_EQ(run_ours(suite, {}).outcomes, as_map(real));
    const OurRun serial = run_ours(suite, {"--test-threads", "1"});
    EXPECT_EQ(serial.outcomes, as_map(real));
    // A serial run starts the tests in GoogleTest's order.
    std::vector<std::string> real_order;
    for (const auto& [name, outcome] : real)
      real_order.push_back(name);
    // Nothing is filtered out of either list, so tests that were not run must also be announced,
    // and at the place where GoogleTest reports them.
    EXPECT_EQ(serial.started, real_order);
  }
}

TEST(CompatGtest, FlagsSelectAsGoogleTestsDo) {
  const Suite& structure = suites[1];
  // A colon separates patterns and the first dash starts those to leave out, so a filter that
  // begins with a dash means all tests except the ones named.
  const std::vector<std::vector<std::string>> cases = {
      {"--gtest_filter=Counter.*:Sized/*:*Squares.*/1-*fails*"},
      {"--gtest_filter=-*.*_fails*"},
      {"--gtest_filter=Disabled.*:DISABLED_*", "--gtest_also_run_disabled_tests"},
      {"--gtest_filter=S?ipp*.*"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front());
    const auto real = as_map(run_real(structure, args));
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(run_ours(structure, args).outcomes, real);
  }
  // The filter may also come from the environment.
  EXPECT_EQ(run_ours(structure, {}, {{"GTEST_FILTER", "Counter.*"}}).outcomes,
            as_map(run_real(structure, {"--gtest_filter=Counter.*"})));
}

TEST(CompatGtest, ListingIsGoogleTests) {
  for (const Suite& suite : suites) {
    SCOPED_TRACE(suite.name);
    for (const char* filter : {"*", "*Pattern*:Flags.*-*fails*"}) {
      const std::string flag = std::string("--gtest_filter=") + filter;
      const auto real = testsupport::run(suite.real, {"--gtest_list_tests", flag});
      const auto ours = testsupport::run(suite.ours, {"--gtest_list_tests", flag});
      EXPECT_EQ(ours.exit_code, 0);
      // Only the real listing has its banner removed. The front end must not print one, or the
      // texts would differ.
      EXPECT_EQ(ours.out, without_main_banner(real.out));
      EXPECT_EQ(ours.err, "");
    }
  }
  // This program has no counterpart in the suites table, so its listing is written out in full,
  // with a disabled test, typed suites and parameter values.
  const auto own = testsupport::run(COMPAT_GTEST_OWN_MAIN_PATH, {"--gtest_list_tests"});
  EXPECT_EQ(own.out,
            "Plain.\n"
            "  greets\n"
            "  DISABLED_later\n"
            "Typed/0.  # TypeParam = int\n"
            "  constructs\n"
            "Typed/1.  # TypeParam = long\n"
            "  constructs\n"
            "Files.\n"
            "  one\n"
            "  two\n"
            "  three\n"
            "Few/Numbers.\n"
            "  positive/0  # GetParam() = 1\n"
            "  positive/1  # GetParam() = 2\n");
}

TEST(CompatGtest, InitGoogleTestLeavesTheProgramsOwnArguments) {
  const auto r = testsupport::run(
      COMPAT_GTEST_OWN_MAIN_PATH,
      {"--greeting=hi", "--test-threads", "2", "extra", "--gtest_filter=Plain.*", "-q"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The whole first line is compared, so "extra" must be the only argument main lists as left: the
  // thread count with its value, the filter and -q have to be gone by then.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "left for main: extra");
  // Terse output, one mark per test: Plain.greets ran and Plain.DISABLED_later was ignored.
  EXPECT_NE(r.out.find("running 2 tests"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 passed; 0 failed; 1 ignored"), std::string::npos) << r.out;
}

TEST(CompatGtest, AFixturesExclusiveGroupKeepsItsTestsApart) {
  // There are as many threads as tests, so the thread count alone would not stop them from
  // overlapping; the group has to.
  const auto r = testsupport::run(COMPAT_GTEST_OWN_MAIN_PATH,
                                  {"--gtest_filter=Files.*", "--test-threads", "3"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("3 passed; 0 failed"), std::string::npos) << r.out;
}

TEST(CompatGtest, RunFlags) {
  const Suite& structure = suites[1];
  testsupport::TempDir dir("compat_gtest_flags");
  // Fail fast, serially: the tests after the first failure are skipped, as GoogleTest skips them.
  const std::vector<std::string> fail_fast = {"--gtest_fail_fast",
                                              "--gtest_filter=Counter.*:OldNames.*:Output.quiet*"};
  std::vector<std::string> serial = fail_fast;
  serial.insert(serial.end(), {"--test-threads", "1"});
  // The real program gets the same flags without --test-threads, which is the runner's own option.
  // One thread makes sure that the tests after the first failure have not started yet.
  const OurRun fast = run_ours(structure, serial);
  EXPECT_EQ(fast.outcomes, as_map(run_real(structure, fail_fast)));
  // Names one later test outright, so that the comparison above cannot succeed with a run that
  // never stopped.
  EXPECT_EQ(fast.outcomes.at("Output.quiet_when_passing"), "skipped");
  // Repeats: every test once per run.
  const auto repeated =
      testsupport::run(structure.ours, {"--gtest_repeat=3", "--gtest_filter=Counter.set_up_ran"});
  EXPECT_EQ(repeated.exit_code, 0);
  std::size_t runs = 0;
  // Each match moves the search on by one character, so every result line is counted once and
  // three repeats give exactly 3.
  for (std::size_t at = 0;
       (at = repeated.out.find("test Counter.set_up_ran ... ok", at)) != std::string::npos; ++at)
    ++runs;
  EXPECT_EQ(runs, 3u) << repeated.out;
  // The same seed, the same order; every test still runs.
  const std::vector<std::string> shuffle = {"--gtest_shuffle", "--gtest_random_seed=7",
                                            "--test-threads", "1"};
  // A single thread makes the order of the started events the shuffled order itself; with more
  // threads, two runs with the same seed could still differ.
  const OurRun first = run_ours(structure, shuffle);
  const OurRun second = run_ours(structure, shuffle);
  EXPECT_EQ(first.started, second.started);
  EXPECT_EQ(first.outcomes, run_ours(structure, {}).outcomes);
  // Seed 7 must really change the order. Without this check, a flag that was accepted but ignored
  // would satisfy the two comparisons above.
  EXPECT_NE(first.started, run_ours(structure, {"--test-threads", "1"}).started);
  // Report files: JUnit XML into a named file or a directory, the JSON stream into a file.
  const std::string xml = (dir.path() / "report.xml").string();
  const std::string json = (dir.path() / "events.json").string();
  testsupport::run(structure.ours, {"--gtest_output=xml:" + xml, "--gtest_filter=Counter.*"});
  EXPECT_NE(testsupport::read_file(xml).find("name=\"Counter.tear_down_fails\""),
            std::string::npos);
  testsupport::run(structure.ours, {"--gtest_output=json:" + json, "--gtest_filter=Counter.*"});
  // The file holds the same event stream that the runner prints, so the same reader serves. The
  // filter selects three Counter tests.
  EXPECT_EQ(our_outcomes(testsupport::read_file(json)).outcomes.size(), 3u);
  // The slash at the end marks a directory; the report inside it is then named after the program.
  testsupport::run(structure.ours,
                   {"--gtest_output=xml:" + dir.path().string() + "/", "--gtest_filter=Counter.*"});
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "compat_gtest_structure.xml"));
}

TEST(CompatGtest, ShardsSplitTheTests) {
  const Suite& structure = suites[1];
  const Outcomes all = run_ours(structure, {}).outcomes;
  Outcomes joined;
  for (const char* index : {"0", "1", "2"}) {
    const Outcomes shard =
        run_ours(structure, {}, {{"GTEST_TOTAL_SHARDS", "3"}, {"GTEST_SHARD_INDEX", index}})
            .outcomes;
    // Every shard must be smaller than the whole, or one shard could run everything while the
    // variables went unnoticed.
    EXPECT_LT(shard.size(), all.size());
    for (const auto& [name, outcome] : shard)
      EXPECT_TRUE(joined.emplace(name, outcome).second) << name << " ran in two shards";
  }
  // No name was added twice and the union equals the full run, so the three shards divide the
  // tests completely and without overlap, with unchanged outcomes.
  EXPECT_EQ(joined, all);
  // Indexes count from 0, so with two shards only 0 and 1 are valid and 2 is the first value to be
  // refused.
  const auto refused = testsupport::run(structure.ours, {},
                                        {{"GTEST_TOTAL_SHARDS", "2"}, {"GTEST_SHARD_INDEX", "2"}});
  EXPECT_EQ(refused.exit_code, 101);
  EXPECT_EQ(refused.err, "error: GTEST_SHARD_INDEX is `2`, should be a number below 2\n");
}

TEST(CompatGtest, HelpNamesGoogleTestsFlagsAndTheRunnersOptions) {
  // An unknown flag with the gtest prefix gets the same help text and exit code 0 as --help does.
  for (const char* flag : {"--help", "--gtest_no_such_flag"}) {
    SCOPED_TRACE(flag);
    const auto r = testsupport::run(COMPAT_GTEST_OWN_MAIN_PATH, {flag});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("--gtest_filter=POSITIVE[-NEGATIVE]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--test-threads"), std::string::npos) << r.out;
    // The summary line must be missing, which shows that the help was printed instead of running
    // the tests.
    EXPECT_EQ(r.out.find("test result:"), std::string::npos) << r.out;
  }
}

TEST(CompatGtest, CrashNamesTheTestAndOutputShowsOnlyForFailures) {
  const auto crash = testsupport::run(COMPAT_GTEST_CRASH_PATH, {});
  // The process itself has to end by the signal, 6 being SIGABRT, after the message that names the
  // test has been written.
  EXPECT_EQ(crash.signal, 6);
  EXPECT_NE(crash.err.find("error: test Crash.aborts got signal 6 (SIGABRT)"), std::string::npos)
      << crash.err;
  // The filter keeps the aborting test out, so this run reaches its normal end and can show how
  // captured output is treated.
  const auto r = testsupport::run(COMPAT_GTEST_CRASH_PATH, {"--gtest_filter=Capture.*"});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_NE(r.out.find("printed by a failing test"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("printed by a passing test"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Expected equality of these values:\n  1\n  2\n"), std::string::npos)
      << r.out;
}

}  // namespace
