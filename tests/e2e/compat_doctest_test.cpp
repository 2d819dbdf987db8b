// doctest test files on the front end, end to end: every test case's outcome equals the one the
// installed doctest gives for the same files, in parallel and serially, a serial run keeps
// doctest's order, the listings are doctest's byte for byte, and the runner's guarantees (capture,
// a crash that names its test case, exclusive groups) hold through the front end.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/scratch.h"
#include "tests/support/spawn.h"

namespace {

using Outcomes = std::map<std::string, std::string>;

// Both the front end and the real doctest are started through this helper, so the two sides of a
// comparison differ in the program and its arguments, not in the environment they are given.
testsupport::SpawnResult run(const char* program, std::vector<std::string> args) {
  testsupport::SpawnOptions options;
  options.args = std::move(args);
  options.env = testsupport::clean_env();
  return testsupport::spawn(program, options);
}

std::string unescape_xml(std::string text) {
  // The ampersand entity has to come last. The text "&amp;lt;" stands for the literal "&lt;"; if
  // ampersands were decoded first, the "&lt;" they produce would then be decoded again into "<".
  static const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    // The search goes on one past the replaced spot, since the replacement is one character long.
    // "&amp;amp;" therefore becomes "&amp;" and stops there, because the new "&" is not looked at
    // again.
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + 1))
      text.replace(at, std::string(entity).size(), character);
  }
  return text;
}

// Drops each escaping backslash and keeps the character after it, which is right for escaped
// quotes and backslashes. It does not translate control escapes: a backslash followed by n would
// come out as a plain n.
std::string unescape_json(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bounds check keeps a lone backslash at the very end of the text as it is, instead of
    // reading past the string.
    if (text[i] == '\\' && i + 1 < text.size())
      ++i;
    plain += text[i];
  }
  return plain;
}

// The real doctest's XML report: each test case that ran, in the order it ran, as passed or
// failed, and the skipped ones. Test cases that share a name are told apart by their file and
// line, as the front end names them.
std::vector<std::pair<std::string, std::string>> real_report(const std::string& xml) {
  std::vector<std::pair<std::string, std::string>> cases;
  // The pattern needs name, filename and line next to each other and in this order, and takes the
  // whole tag up to ">", so that the skipped attribute can be looked for in the match later.
  static const std::regex test_case(
      "<TestCase name=\"([^\"]*)\" filename=\"([^\"]*)\" line=\"([0-9]+)\"[^>]*>");
  static const std::regex success("test_case_success=\"(true|false)\"");
  // The report is walked twice. How often a name occurs must be known before the first case is
  // stored, because the earliest of several namesakes needs its file and line as much as the later
  // ones do.
  std::map<std::string, int> uses;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), test_case);
       it != std::sregex_iterator(); ++it)
    ++uses[unescape_xml((*it)[1])];
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), test_case);
       it != std::sregex_iterator(); ++it) {
    std::string name = unescape_xml((*it)[1]);
    if (uses[name] > 1)
      name += " (" + unescape_xml((*it)[2]) + ":" + std::string((*it)[3]) + ")";
    const std::string tag = (*it)[0];
    // A skipped case must be settled from its own tag. The verdict search below reads on through
    // the rest of the report and would hand it the result of a later test case.
    if (tag.find("skipped=\"true\"") != std::string::npos) {
      cases.emplace_back(name, "skipped");
      continue;
    }
    std::smatch verdict;
    // The first verdict after the tag is the one that counts. The remainder is kept in a named
    // string because the match object holds iterators into it and is read after the search.
    const std::string rest = xml.substr(static_cast<std::size_t>(it->position() + it->length()));
    const std::string outcome = std::regex_search(rest, verdict, success)
                                    ? (verdict[1] == "true" ? "passed" : "failed")
                                    : "no verdict";
    // The fallback "no verdict" is a word that runner_run() never produces, so a case that got it
    // cannot compare equal to anything the front end reports.
    cases.emplace_back(name, outcome);
  }
  return cases;
}

// Runs a real doctest build with the given arguments and returns what its XML report says, by
// name. The report goes to a file of its own, apart from whatever the test cases print.
Outcomes real_outcomes(const std::vector<std::string>& args,
                       const char* program = COMPAT_DOCTEST_SUITE_REAL_PATH) {
  testsupport::TempDir dir("compat_doctest_real");
  const std::string report = (dir.path() / "report.xml").string();
  std::vector<std::string> all = args;
  all.push_back("-r=xml");
  all.push_back("-o=" + report);
  const auto r = run(program, all);
  // Doctest exits with 1 when test cases failed, which is normal for suites that fail on purpose.
  // Other codes mean that the run itself went wrong, and the error output is shown.
  EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 1) << r.err;
  Outcomes outcomes;
  for (const auto& [name, outcome] : real_report(testsupport::read_file(report)))
    outcomes[name] = outcome;
  return outcomes;
}

// What one front end run reported through its JSON events. The started list may also name tests
// that ended as skipped, so a caller that wants only those that ran has to look each name up in
// outcomes.
struct RunnerRun {
  Outcomes outcomes;
  std::vector<std::string> started;  // in the order the tests started
  int exit_code = -1;
};

RunnerRun runner_run(const char* program, std::vector<std::string> args) {
  // The output format is added here, so callers pass only the options they want to try and still
  // get a stream that the patterns below can read.
  args.insert(args.end(), {"-Z", "unstable-options", "--format", "json"});
  const auto r = run(program, args);
  RunnerRun result;
  result.exit_code = r.exit_code;
  // Started events put "event" before "name", finished ones put it after, so one line cannot match
  // both patterns. The name group steps over escaped characters, so a quote inside a test name
  // does not end it early.
  static const std::regex started(
      R"re(^\{ "type": "test", "event": "started", "name": "((?:[^"\\]|\\.)*)" \}$)re");
  static const std::regex finished(
      R"re(^\{ "type": "test", "name": "((?:[^"\\]|\\.)*)", "event": "([a-z]+)")re");
  std::size_t start = 0;
  // Splits the output by hand into lines. A last line without a newline still counts: its end
  // becomes the size of the text, and start then moves past it and ends the loop.
  while (start < r.out.size()) {
    std::size_t end = r.out.find('\n', start);
    if (end == std::string::npos)
      end = r.out.size();
    // The line needs a name of its own, since the match refers to its characters until the groups
    // have been copied out.
    const std::string line = r.out.substr(start, end - start);
    start = end + 1;
    std::smatch m;
    if (std::regex_search(line, m, started)) {
      result.started.push_back(unescape_json(m[1]));
    } else if (std::regex_search(line, m, finished)) {
      const std::string event = m[2];
      // Anything other than "ok" and "ignored" counts as failed, so an event word not foreseen
      // here shows up as a difference instead of being passed over. Lines that match neither
      // pattern are left alone.
      result.outcomes[unescape_json(m[1])] = event == "ok"        ? "passed"
                                             : event == "ignored" ? "skipped"
                                                                  : "failed";
    }
  }
  return result;
}

// Like real_outcomes(), but keeps the sequence, which a map sorted by name would lose. Skipped
// cases are dropped because they never ran and have no place in a run order.
std::vector<std::string> real_order(const std::vector<std::string>& args) {
  testsupport::TempDir dir("compat_doctest_order");
  const std::string report = (dir.path() / "report.xml").string();
  std::vector<std::string> all = args;
  all.push_back("-r=xml");
  all.push_back("-o=" + report);
  run(COMPAT_DOCTEST_SUITE_REAL_PATH, all);
  std::vector<std::string> order;
  for (const auto& [name, outcome] : real_report(testsupport::read_file(report))) {
    if (outcome != "skipped")
      order.push_back(name);
  }
  return order;
}

TEST(CompatDoctest, EveryOutcomeEqualsTheRealFrameworksInParallelAndSerially) {
  const Outcomes real = real_outcomes({});
  // Pinning the number of test cases keeps two empty maps from counting as agreement, and makes a
  // case added to or removed from the suite show up here.
  ASSERT_EQ(real.size(), 51u);
  // The first entry adds no option and leaves the number of threads to the runner, the second
  // forces one thread. Both runs are held against the same real result.
  for (const std::vector<std::string>& threads :
       {std::vector<std::string>{}, std::vector<std::string>{"--test-threads", "1"}}) {
    const RunnerRun ours = runner_run(COMPAT_DOCTEST_SUITE_PATH, threads);
    // The suite contains test cases that fail on purpose, so 101 is the expected end of a complete
    // run.
    EXPECT_EQ(ours.exit_code, 101);
    EXPECT_EQ(ours.outcomes, real) << (threads.empty() ? "in parallel" : "serially");
  }
}

TEST(CompatDoctest, ASerialRunKeepsTheRealFrameworksOrder) {
  // The random order comes with a fixed seed, and both programs have to turn seed 12 into the same
  // shuffle. The empty entry checks the default order.
  const std::vector<std::vector<std::string>> orders = {
      {}, {"-ob=name"}, {"-ob=suite"}, {"-ob=rand", "-rs=12"}, {"--order-by=none"}};
  for (const auto& order : orders) {
    std::vector<std::string> args = order;
    args.insert(args.end(), {"--test-threads", "1"});
    const RunnerRun ours = runner_run(COMPAT_DOCTEST_SUITE_PATH, args);
    std::vector<std::string> started;
    // A started name without an outcome makes at() throw, which fails the test: each test that
    // starts must also report its end.
    for (const auto& name : ours.started) {
      if (ours.outcomes.at(name) != "skipped")
        started.push_back(name);
    }
    EXPECT_EQ(started, real_order(order)) << (order.empty() ? "file order" : order[0]);
  }
}

// The test cases that ran: the real framework's report shows those that its filters left out as
// skipped, like those marked skip.
Outcomes ran(Outcomes outcomes) {
  // The parameter is a copy, so the erasing does not touch the map the caller holds.
  std::erase_if(outcomes, [](const auto& entry) { return entry.second == "skipped"; });
  return outcomes;
}

TEST(CompatDoctest, FiltersSelectTheSameTestCasesAsTheRealFramework) {
  // The rows mix the spellings doctest takes: short and long names, one or two dashes, with and
  // without the dt- prefix. Commas separate alternatives within one filter.
  const std::vector<std::vector<std::string>> filters = {
      {"-tc=*template*,*subcase*", "-tce=*fail*"},
      {"--dt-test-suite=math,strings"},
      {"-ts=*", "-tse=decorated"},
      {"-sf=*structure*", "-tc=A FIXTURE*"},
      {"-sfe=*structure*", "-cs", "-tc=*check*"},
      {"-tc=*skip?ed", "-ns"},
      {"-ts=math", "-f=2"},
      {"-first=3", "--last=5"},
  };
  for (const auto& args : filters) {
    std::vector<std::string> serial = args;
    serial.insert(serial.end(), {"--test-threads", "1"});
    const Outcomes ours = ran(runner_run(COMPAT_DOCTEST_SUITE_PATH, serial).outcomes);
    // A filter that selects nothing on both sides would compare equal and prove nothing, so each
    // row must leave at least one test case that ran.
    EXPECT_FALSE(ours.empty()) << args[0];
    EXPECT_EQ(ours, ran(real_outcomes(args))) << args[0];
  }
}

TEST(CompatDoctest, AbortAfterOneFailedAssertionEndsTheRunAsTheRealFrameworkDoes) {
  // One thread is needed because the limit makes the result depend on order: which cases still run
  // is settled by which assertion fails first.
  const RunnerRun ours = runner_run(COMPAT_DOCTEST_SUITE_PATH, {"-aa=1", "--test-threads", "1"});
  EXPECT_EQ(ran(ours.outcomes), ran(real_outcomes({"-aa=1"})));
  // With a larger limit the test cases that would start after it are skipped.
  const RunnerRun three = runner_run(COMPAT_DOCTEST_SUITE_PATH, {"-aa=3", "--test-threads", "1"});
  EXPECT_EQ(three.outcomes.at("a failed require ends the test"), "failed");
  EXPECT_EQ(three.outcomes.at("failing forms of every family"), "skipped");
}

TEST(CompatDoctest, ListingsAreTheRealFrameworksByteForByte) {
  // The escaped comma in the fifth row belongs to the test case's name; a bare one would split the
  // value into two filters. The seeded random order is compared as well, this time through the
  // listing.
  const std::vector<std::vector<std::string>> queries = {
      {"-ltc"},
      {"--list-test-cases", "-ob=name"},
      {"-ltc", "-ob=rand", "-rs=5"},
      {"-ltc", "-ns"},
      {"--dt-list-test-cases", "--test-case=a failed check goes on\\, the test fails"},
      {"-lts"},
      {"-lts", "-tse=strings"},
      {"-c"},
      {"--count", "-tc=*template*"},
      {"-v"},
  };
  for (const auto& query : queries) {
    const auto ours = run(COMPAT_DOCTEST_SUITE_PATH, query);
    const auto real = run(COMPAT_DOCTEST_SUITE_REAL_PATH, query);
    EXPECT_EQ(ours.exit_code, 0) << query[0];
    EXPECT_EQ(ours.out, real.out) << query[0];
    EXPECT_EQ(ours.err, "");
  }
}

TEST(CompatDoctest, TheDiscoveryModulesCommandLineRunsOneTestCaseWithItsJunitFile) {
  testsupport::TempDir dir("compat_doctest_junit");
  const std::string report = (dir.path() / "one.xml").string();
  // As doctest_discover_tests writes it: an escaped comma, an empty argument when no report is
  // asked for, and the report's options otherwise.
  const auto plain =
      run(COMPAT_DOCTEST_SUITE_PATH, {"--test-case=a failed check goes on\\, the test fails", ""});
  EXPECT_EQ(plain.exit_code, 101);
  // A count of one shows that the escaped comma kept the name in one piece and that the trailing
  // empty argument neither widened the selection nor was refused.
  EXPECT_NE(plain.out.find("running 1 test\n"), std::string::npos) << plain.out;
  const auto junit = run(COMPAT_DOCTEST_SUITE_PATH, {"--test-case=comparisons that hold",
                                                     "--reporters=junit", "--out=" + report});
  EXPECT_EQ(junit.exit_code, 0) << junit.err;
  EXPECT_NE(junit.out.find("test comparisons that hold ... ok"), std::string::npos);
  const std::string xml = testsupport::read_file(report);
  EXPECT_NE(xml.find("<testcase "), std::string::npos) << xml;
  EXPECT_NE(xml.find("name=\"comparisons that hold\""), std::string::npos) << xml;
  // Without a file the JUnit report is the program's output.
  const auto stdout_junit = run(COMPAT_DOCTEST_SUITE_PATH, {"-tc=addition", "-r=junit"});
  EXPECT_EQ(stdout_junit.exit_code, 0);
  // Searching backwards from position 0 can only match at the very start, so this checks that
  // nothing is printed ahead of the XML declaration.
  EXPECT_EQ(stdout_junit.out.rfind("<?xml", 0), 0u) << stdout_junit.out;
}

TEST(CompatDoctest, NoExitcodeAndNoRun) {
  // The test case still has to be reported as FAILED. The option changes the exit code alone and
  // must not hide the failure.
  const auto failing = run(COMPAT_DOCTEST_SUITE_PATH, {"-tc=a failed require*", "-ne"});
  EXPECT_EQ(failing.exit_code, 0);
  EXPECT_NE(failing.out.find("test a failed require ends the test ... FAILED"), std::string::npos);
  const auto nothing = run(COMPAT_DOCTEST_SUITE_PATH, {"--no-run"});
  EXPECT_EQ(nothing.exit_code, 0);
  EXPECT_EQ(nothing.out, "");
}

TEST(CompatDoctest, ColoursForcedOrTurnedOff) {
  if (!std::filesystem::exists("/usr/share/terminfo/x/xterm") &&
      !std::filesystem::exists("/lib/terminfo/x/xterm"))
    GTEST_SKIP() << "no terminfo entry for xterm";
  // TERM is set on top of the clean environment, so the result does not depend on the terminal the
  // tests are started from.
  auto with_terminal = [](std::vector<std::string> args) {
    testsupport::SpawnOptions options;
    options.args = std::move(args);
    options.env = testsupport::clean_env();
    options.env["TERM"] = "xterm";
    return testsupport::spawn(COMPAT_DOCTEST_SUITE_PATH, options).out;
  };
  EXPECT_NE(with_terminal({"-tc=addition", "-fc"}).find("\x1b["), std::string::npos);
  // Both options are given here, and the one that turns colours off has to win over the one that
  // forces them.
  EXPECT_EQ(with_terminal({"-tc=addition", "--force-colors", "-nc"}).find("\x1b["),
            std::string::npos);
}

TEST(CompatDoctest, RefusedReportsAndValuesSayWhy) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"-r=xml"},
       "error: the xml reporter is not available here; -r=junit writes a JUnit report\n"},
      {{"-o=report.txt"}, "error: --out names the file of a JUnit report: add -r=junit\n"},
      {{"-aa=many"}, "error: invalid value for --abort-after: many\n"},
      {{"-s=maybe"}, "error: invalid value for --success: maybe\n"},
  };
  for (const auto& c : cases) {
    const auto r = run(COMPAT_DOCTEST_SUITE_PATH, c.args);
    EXPECT_EQ(r.exit_code, 101) << c.args[0];
    // The whole error text is compared, and the output must be empty, so a refused command line
    // ends before any test is announced.
    EXPECT_EQ(r.err, c.error);
    EXPECT_EQ(r.out, "");
  }
}

TEST(CompatDoctest, FailuresReadAsDoctestUsersExpect) {
  // One thread keeps the order of the failures fixed and normalize_times() evens out the
  // durations; without either, the text could not be compared with a stored file.
  const auto r = run(COMPAT_DOCTEST_SUITE_PATH,
                     {"--test-threads", "1",
                      "-tc=failing forms*,context shows*,exceptions that are not*,an exception "
                      "escapes*,a translated exception*,messages and*,warnings never*,should fail "
                      "but*,fewer failures*,over its*,a failing subcase*,approx outside*"});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(testsupport::matches_expected("compat_doctest/failures.txt",
                                            testsupport::normalize_times(r.out)));
}

TEST(CompatDoctest, OutputShowsOnlyForFailuresUnlessSuccessIsAsked) {
  const std::vector<std::string> filter = {"-tc=*output*", "--test-threads", "1"};
  const auto quiet = run(COMPAT_DOCTEST_SUITE_PATH, filter);
  EXPECT_EQ(quiet.exit_code, 101);
  EXPECT_NE(quiet.out.find("failing test's output"), std::string::npos);
  EXPECT_EQ(quiet.out.find("passing test's output"), std::string::npos);
  EXPECT_EQ(quiet.err, "");
  std::vector<std::string> success = filter;
  success.push_back("-s");
  const auto shown = run(COMPAT_DOCTEST_SUITE_PATH, success);
  EXPECT_NE(shown.out.find("passing test's output"), std::string::npos);
  // The passing test's error output is looked for in the program's standard output: captured text
  // from both streams is shown in the one report.
  EXPECT_NE(shown.out.find("passing test's error output"), std::string::npos);
}

TEST(CompatDoctest, SubcaseFiltersLeaveOutTheSamePassesAsTheRealFramework) {
  // Counts the passes by the "set up" line the test case prints, because a test case has one
  // outcome however often doctest enters it for its subcases. The -s option makes the front end
  // show that output although the test passes.
  auto passes = [](const std::string& out) {
    std::size_t count = 0;
    for (std::size_t at = out.find("set up\n"); at != std::string::npos;
         at = out.find("set up\n", at + 1))
      ++count;
    return count;
  };
  const std::vector<std::vector<std::string>> filters = {
      {}, {"-sce=pop"}, {"-sc=push,and clear"}, {"--subcase-exclude=and*"}};
  for (const auto& f : filters) {
    std::vector<std::string> args = {"-tc=subcases run one leaf per pass", "-s"};
    args.insert(args.end(), f.begin(), f.end());
    const auto ours = run(COMPAT_DOCTEST_SUITE_PATH, args);
    const auto real = run(COMPAT_DOCTEST_SUITE_REAL_PATH, args);
    EXPECT_EQ(ours.exit_code, 0) << ours.out;
    EXPECT_EQ(passes(ours.out), passes(real.out)) << (f.empty() ? "no filter" : f[0]);
  }
}

TEST(CompatDoctest, TheProvidedMainRunsTheRunnersGuaranteesFileAsTheRealFrameworkDoes) {
  const RunnerRun ours = runner_run(COMPAT_DOCTEST_PROVIDED_MAIN_PATH, {"--test-threads", "8"});
  EXPECT_EQ(ours.exit_code, 0);
  Outcomes expected = real_outcomes({}, COMPAT_DOCTEST_PROCESS_REAL_PATH);
  // The death assertion exists on the front end alone.
  expected["a death assertion in a test case"] = "passed";
  EXPECT_EQ(ours.outcomes, expected);
}

TEST(CompatDoctest, AProgramsOwnMainSetsOptionsAndGoesOnAfterTheRun) {
  const RunnerRun ours = runner_run(COMPAT_DOCTEST_OWN_MAIN_PATH, {"--test-threads", "8"});
  // A case removed by a filter is missing from the events altogether, while one marked skip is
  // still reported as skipped. That is why the first is checked with count() and the crashing case
  // with at().
  EXPECT_EQ(ours.exit_code, 0);
  // The main's own filter leaves a test case out; the exclusive group keeps its three apart.
  EXPECT_EQ(ours.outcomes.count("left out by main"), 0u);
  EXPECT_EQ(ours.outcomes.at("second of a group"), "passed");
  EXPECT_EQ(ours.outcomes.at("a test case that crashes"), "skipped");
  EXPECT_EQ(ours.outcomes.size(), 7u);
  const auto plain = run(COMPAT_DOCTEST_OWN_MAIN_PATH, {"-tc=prints*"});
  EXPECT_NE(plain.out.find("main goes on after the tests\n"), std::string::npos);
  // A listing has to end the program before the line that main prints after a normal run, and
  // main's own filter has to apply to the listing too.
  const auto listing = run(COMPAT_DOCTEST_OWN_MAIN_PATH, {"-ltc"});
  EXPECT_EQ(listing.exit_code, 0);
  EXPECT_EQ(listing.out.find("main goes on"), std::string::npos);
  EXPECT_EQ(listing.out.find("left out by main"), std::string::npos);
}

TEST(CompatDoctest, AnExclusiveDefaultFromTheCommandLineOrTheEnvironment) {
  const RunnerRun ours = runner_run(COMPAT_DOCTEST_PROVIDED_MAIN_PATH,
                                    {"--testrunner-exclusive-default=all", "--test-threads", "8"});
  EXPECT_EQ(ours.exit_code, 0);
  // This main sets no filter of its own, so the case that the other program leaves out is present
  // here and runs.
  EXPECT_EQ(ours.outcomes.at("left out by main"), "passed");
  EXPECT_EQ(ours.outcomes.at("third of a group"), "passed");
}

TEST(CompatDoctest, ACrashNamesItsTestCase) {
  // The crashing case is marked skip so that ordinary runs survive it; -ns lifts the mark and the
  // filter picks it alone.
  const auto r = run(COMPAT_DOCTEST_PROVIDED_MAIN_PATH, {"-ns", "-tc=*crashes"});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err.find("a test case that crashes"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("SIGABRT"), std::string::npos) << r.err;
  // What the test printed before it died must reach the error output as well, since no normal
  // failure report follows a crash.
  EXPECT_NE(r.err.find("about to crash"), std::string::npos) << r.err;
}

TEST(CompatDoctest, HelpNamesDoctestsOptionsAndTheRunnersOwn) {
  // Help has to list options of both kinds, doctest's and the runner's, and leave the error output
  // empty.
  const auto r = run(COMPAT_DOCTEST_SUITE_PATH, {"--help"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("-ltc, --list-test-cases"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--test-threads"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
}

}  // namespace
