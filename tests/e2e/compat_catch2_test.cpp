// Catch2 test files on the front end against the same files on the real Catch2: the outcome of
// every test case, the selection of test specs, the order of a serial run, the listings byte for
// byte, and the front end's own command line and guarantees.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/spawn.h"

namespace {

using testsupport::run;
using testsupport::SpawnResult;

// Two programs built from the same test file: one on the front end, the other on the real Catch2,
// whose results are the expectation.
struct Pair {
  const char* front;
  const char* real;
};

const Pair pairs[] = {
    {CXXOPTS_CATCH2_PATH, CXXOPTS_CATCH2_REAL_PATH},
    {CATCH2_ASSERTIONS_PATH, CATCH2_ASSERTIONS_REAL_PATH},
    {CATCH2_STRUCTURE_PATH, CATCH2_STRUCTURE_REAL_PATH},
};

// Replaces the five named entities, one kind after the other. &amp; has to be last: the text
// "&amp;lt;" stands for "&lt;" and comes out so, but with &amp; first it would be decoded twice
// and end as "<".
std::string unescape_xml(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    // The search goes on behind the character just inserted, so a decoded "&" is not joined with
    // the text after it: "&amp;amp;" gives "&amp;".
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + 1))
      text.replace(at, std::string(entity).size(), plain);
  }
  return text;
}

// Undoes the escapes in one pass, so an escaped backslash followed by n stays a backslash and an
// n. After a backslash, n becomes a newline and other characters stand for themselves; a lone
// backslash at the end is kept.
std::string unescape_json(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out += text[i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

// A test case's outcome in a run, in the order the run started them.
struct Outcomes {
  // Names are added as test cases start, so this is comparable between programs only for serial
  // runs.
  std::vector<std::string> order;
  // Keyed by name, so two runs compare equal whatever order their test cases ran in.
  std::map<std::string, std::string> outcome;  // "passed", "failed" or "skipped"
};

// The real Catch2's XML report: each test case that ran, and whether it succeeded.
Outcomes real_outcomes(const std::string& program, std::vector<std::string> args) {
  args.insert(args.begin(), {"-r", "xml"});
  const SpawnResult result = run(program, args);
  Outcomes outcomes;
  const std::regex test_case(
      R"re(<TestCase name="([^"]*)"|<OverallResult success="(true|false)")re");
  // The test case still waiting for its result. It is cleared once the result is stored, so a
  // further result before the next start is not credited to it.
  std::string current;
  for (std::sregex_iterator it(result.out.begin(), result.out.end(), test_case), end; it != end;
       ++it) {
    if ((*it)[1].matched) {
      current = unescape_xml((*it)[1].str());
      outcomes.order.push_back(current);
    } else if (!current.empty()) {
      outcomes.outcome[current] = (*it)[2].str() == "true" ? "passed" : "failed";
      current.clear();
    }
  }
  return outcomes;
}

// The front end's JSON event stream.
Outcomes front_outcomes(const std::string& program, std::vector<std::string> args) {
  args.insert(args.begin(), {"-Z", "unstable-options", "--format", "json"});
  const SpawnResult result = run(program, args);
  Outcomes outcomes;
  // The name group steps over a backslash together with the character after it, so an escaped
  // quote does not end the name; the first bare quote does.
  const std::regex started(R"re("event": "started", "name": "((?:[^"\\]|\\.)*)")re");
  const std::regex finished(R"re("name": "((?:[^"\\]|\\.)*)", "event": "(ok|failed|ignored)")re");
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    // Other lines, such as the events of the whole suite, also carry an "event" field and are
    // passed over.
    if (!line.starts_with("{ \"type\": \"test\""))
      continue;
    if (std::regex_search(line, match, started)) {
      outcomes.order.push_back(unescape_json(match[1].str()));
    } else if (std::regex_search(line, match, finished)) {
      const std::string event = match[2].str();
      outcomes.outcome[unescape_json(match[1].str())] = event == "ok"       ? "passed"
                                                        : event == "failed" ? "failed"
                                                                            : "skipped";
    }
  }
  return outcomes;
}

TEST(CompatCatch2, EveryOutcomeEqualsTheRealCatch2InParallelAndSerially) {
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.front);
    const Outcomes real = real_outcomes(pair.real, {});
    // Without this check, two programs that both reported nothing would count as equal.
    ASSERT_FALSE(real.outcome.empty());
    EXPECT_EQ(front_outcomes(pair.front, {}).outcome, real.outcome);
    // The parallel run above is compared by outcome alone, because its starts may interleave. On
    // one thread the order has to agree as well.
    const Outcomes serial = front_outcomes(pair.front, {"--test-threads", "1"});
    EXPECT_EQ(serial.outcome, real.outcome);
    EXPECT_EQ(serial.order, real.order);
  }
}

TEST(CompatCatch2, TestSpecsSelectWhatTheRealCatch2Selects) {
  // Each inner list is one command line. The same two names are given once as two arguments and
  // once joined by a comma, and "A crash\\,not" reaches the program with a single backslash that
  // escapes the comma. The last spec matches nothing, so there both sides have to be empty.
  const std::vector<std::vector<std::string>> specs = {
      {"[sections],[bdd]"},
      {"Template*"},
      {"*fail*"},
      {"*FIXTURE*"},
      {"exclude:[template]"},
      {"~[template]~[generate]"},
      {"[template][fixture]"},
      {"[hidden]"},
      {"[.]"},
      {"[.hidden]"},
      {"[fails][generate]"},
      {"Sections run one leaf per pass"},
      {"\"Scenario: Scenarios with given, when and then\""},
      {"Template product test cases - std::vector<int>"},
      {"Should fail*", "[fails]"},
      {"Generated values", "Generator adapters"},
      {"Generated values,Generator adapters"},
      {"A crash\\,not"},
      {"no such test"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.front());
    const Outcomes real = real_outcomes(CATCH2_STRUCTURE_REAL_PATH, spec);
    const Outcomes front = front_outcomes(CATCH2_STRUCTURE_PATH, spec);
    EXPECT_EQ(front.outcome, real.outcome);
  }
}

TEST(CompatCatch2, OrdersAndAbortsAsTheRealCatch2) {
  const std::vector<std::vector<std::string>> cases = {
      {"--order", "lex"}, {"--order", "decl"}, {"-a"}, {"--abort"}, {"-x", "3"}, {"--abortx", "1"},
  };
  for (const auto& args : cases) {
    // For a list of one argument, front and back are the same, so "-a" is traced as "-a -a".
    SCOPED_TRACE(args.front() + " " + args.back());
    const Outcomes real = real_outcomes(CATCH2_ASSERTIONS_REAL_PATH, args);
    std::vector<std::string> serial = args;
    // An abort takes effect after a number of failures. With several threads, it would depend on
    // timing which test cases had started by then, so the front end runs serially here.
    serial.insert(serial.end(), {"--test-threads", "1"});
    Outcomes front = front_outcomes(CATCH2_ASSERTIONS_PATH, serial);
    // Test cases that an abort kept from starting are reported as skipped.
    std::erase_if(front.outcome, [](const auto& entry) { return entry.second == "skipped"; });
    EXPECT_EQ(front.outcome, real.outcome);
  }
}

TEST(CompatCatch2, ARandomOrderIsThatOfItsSeed) {
  const Outcomes first = front_outcomes(
      CATCH2_STRUCTURE_PATH, {"--order", "rand", "--rng-seed", "7", "--test-threads", "1"});
  const Outcomes again = front_outcomes(
      CATCH2_STRUCTURE_PATH, {"--order", "rand", "--rng-seed", "7", "--test-threads", "1"});
  const Outcomes declared = front_outcomes(CATCH2_STRUCTURE_PATH, {"--test-threads", "1"});
  EXPECT_EQ(first.order, again.order);
  // Guards against a seed that is accepted but ignored, which the comparison of the two seeded
  // runs alone would not notice.
  EXPECT_NE(first.order, declared.order);
  EXPECT_EQ(first.outcome, declared.outcome);
}

TEST(CompatCatch2, InputFilesAndShardsSelectTestCases) {
  testsupport::TempDir dir("compat_catch2_input");
  const std::string names = (dir.path() / "names.txt").string();
  {
    // The inner block closes the stream, so the names are on disk before either program reads the
    // file.
    std::ofstream out(names);
    out << "# comment\nGenerated values\nSections run one leaf per pass\n";
  }
  const Outcomes real = real_outcomes(CATCH2_STRUCTURE_REAL_PATH, {"-f", names});
  // Fixes the count at the two names in the file: the line with # selects nothing, and an input
  // file ignored by both programs would not pass.
  EXPECT_EQ(real.outcome.size(), 2u);
  EXPECT_EQ(front_outcomes(CATCH2_STRUCTURE_PATH, {"-f", names}).outcome, real.outcome);

  // Two shards run every test case once between them.
  const Outcomes all = front_outcomes(CATCH2_STRUCTURE_PATH, {});
  Outcomes first =
      front_outcomes(CATCH2_STRUCTURE_PATH, {"--shard-count", "2", "--shard-index", "0"});
  const Outcomes second =
      front_outcomes(CATCH2_STRUCTURE_PATH, {"--shard-count", "2", "--shard-index", "1"});
  EXPECT_FALSE(first.outcome.empty());
  EXPECT_FALSE(second.outcome.empty());
  // Taken before the merge, which changes the size. The insertion skips names already present, so
  // an overlap shows as a smaller sum: shards of 3 and 3 sharing one test case would give 5 and
  // not 6.
  const std::size_t first_size = first.outcome.size();
  first.outcome.insert(second.outcome.begin(), second.outcome.end());
  EXPECT_EQ(first.outcome.size(), first_size + second.outcome.size());
  // The sizes show that no test case ran twice; this shows that none was left out and that
  // sharding changed no outcome.
  EXPECT_EQ(first.outcome, all.outcome);
}

TEST(CompatCatch2, ListingsAreTheRealCatch2sByteForByte) {
  const std::vector<std::vector<std::string>> listings = {
      {"--list-tests"},
      {"-l", "[template]"},
      {"--list-tests", "[.]"},
      {"--list-test-names-only"},
      {"--list-test-names-only", "~[generate]"},
      {"--list-tags"},
      {"-t", "[.],[bdd]"},
      {"--list-reporters"},
      {"-l", "-#"},
  };
  for (const Pair& pair : pairs) {
    for (const auto& args : listings) {
      SCOPED_TRACE(std::string(pair.front) + " " + args.front() + " " + args.back());
      // The listings are compared as raw text, without the parsing used for runs, so spacing,
      // wrapping and order count too.
      const SpawnResult real = run(pair.real, args);
      const SpawnResult front = run(pair.front, args);
      EXPECT_EQ(front.out, real.out);
      EXPECT_EQ(front.exit_code, real.exit_code);
    }
  }
}

TEST(CompatCatch2, JunitReportGoesToTheFileOfOut) {
  testsupport::TempDir dir("compat_catch2_junit");
  // The long and the short spelling of the options are both tried. The first form ends in -o,
  // which still waits for its value, so the path follows as an argument of its own; the second
  // gets it joined to --out=. The form's length, 3 or 1, tells them apart and also names the
  // report file.
  for (const std::vector<std::string>& form : {std::vector<std::string>{"-r", "junit", "-o"},
                                               std::vector<std::string>{"--reporter=junit"}}) {
    const std::string file = (dir.path() / ("report" + std::to_string(form.size()) + ".xml"));
    std::vector<std::string> args = form;
    if (form.size() == 3)
      args.push_back(file);
    else
      args.push_back("--out=" + file);
    args.push_back("[sections]");
    const SpawnResult result = run(CATCH2_STRUCTURE_PATH, args);
    // The selected test cases include one that fails on purpose, so 101 is the expected end and
    // the report has to contain a failure.
    EXPECT_EQ(result.exit_code, 101);
    const std::string report = testsupport::read_file(file);
    EXPECT_NE(report.find("<testsuite "), std::string::npos) << report;
    EXPECT_NE(report.find("name=\"Sections run one leaf per pass\""), std::string::npos);
    EXPECT_NE(report.find("<failure"), std::string::npos);
    // The console still shows the run.
    EXPECT_NE(result.out.find("test result: FAILED. 1 passed; 1 failed"), std::string::npos)
        << result.out;
  }
}

TEST(CompatCatch2, CapturedOutputShowsForFailuresOnly) {
  const SpawnResult quiet = run(CATCH2_ASSERTIONS_PATH, {"[output]"});
  EXPECT_EQ(quiet.exit_code, 101);
  EXPECT_NE(quiet.out.find("output of a failing test"), std::string::npos) << quiet.out;
  EXPECT_EQ(quiet.out.find("output of a passing test"), std::string::npos) << quiet.out;
  // The standard error is searched as well, so the output of the passing test may not slip past
  // the capture by the other stream.
  EXPECT_EQ(quiet.err.find("output of a passing test"), std::string::npos) << quiet.err;
  const SpawnResult success = run(CATCH2_ASSERTIONS_PATH, {"-s", "[output]"});
  EXPECT_NE(success.out.find("output of a passing test"), std::string::npos) << success.out;
}

TEST(CompatCatch2, FailuresShowTheExpressionAndItsExpansion) {
  const SpawnResult result = run(CATCH2_ASSERTIONS_PATH, {"[printers],[messages]"});
  // The fragments span several lines, so they fix the indentation and the sequence of expression,
  // expansion and messages, while other text may stand around them.
  EXPECT_NE(result.out.find("CHECK( Point{1, 2} == Point{2, 1} )\n"
                            "with expansion:\n"
                            "  (1, 2) == (2, 1)\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("  Streamed(3) == Streamed(4)\n"), std::string::npos);
  EXPECT_NE(result.out.find("CHECK( answer == 41 )\n"
                            "with expansion:\n"
                            "  42 == 41\n"
                            "with messages:\n"
                            "  the unscoped info\n"
                            "  the scoped info\n"
                            "  answer := 42\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("warning:\n  only a warning\n"), std::string::npos);
  EXPECT_NE(result.out.find("explicitly with message:\n  stops here\n"), std::string::npos);
}

TEST(CompatCatch2, ACrashNamesTheTest) {
#if defined(SANITIZED_BUILD)
  // The skip returns from the test, so the program is not made to crash in a sanitized build.
  GTEST_SKIP() << "the sanitizer handles SIGSEGV";
#endif
  // The test case crashes on request, through this variable, which no other run here sets. That
  // lets the remaining tests run the same program as a whole.
  const SpawnResult result =
      run(CATCH2_STRUCTURE_PATH, {"[crash]"}, {{"CATCH2_FIXTURE_CRASH", "1"}});
  // The exact code of a crashed process is left open; what matters is that it is not success and
  // that the name of the test reaches standard error.
  EXPECT_NE(result.exit_code, 0);
  EXPECT_NE(result.err.find("A crash"), std::string::npos) << result.err;
}

TEST(CompatCatch2, CommandLineErrorsAndHelp) {
  const SpawnResult help = run(CATCH2_STRUCTURE_PATH, {"-h"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--list-tests"), std::string::npos);
  EXPECT_NE(help.out.find("--test-threads"), std::string::npos);
  // Refused command lines read as the real Catch2's.
  const std::vector<std::vector<std::string>> refused = {
      {"--no-such-option"},      {"--order", "sideways"}, {"-x", "nope"},
      {"--use-colour", "maybe"}, {"-w", "Nothing"},       {"-r", "nosuch"}};
  for (const auto& args : refused) {
    SCOPED_TRACE(args.front());
    const SpawnResult real = run(CATCH2_STRUCTURE_REAL_PATH, args);
    const SpawnResult front = run(CATCH2_STRUCTURE_PATH, args);
    EXPECT_EQ(front.err, real.err);
    EXPECT_EQ(front.exit_code, real.exit_code);
  }
  // With NoTests as a warning, an empty selection ends with 2 and not as a success.
  const SpawnResult no_tests = run(CATCH2_STRUCTURE_PATH, {"-w", "NoTests", "no such test"});
  EXPECT_EQ(no_tests.exit_code, 2);
  // The runner's own options pass through: one thread, and the list of the runner.
  const SpawnResult listed = run(CATCH2_STRUCTURE_PATH, {"--list", "[bdd]"});
  // This is the runner's own format, one "name: test" line and a count, unlike --list-tests, which
  // prints as Catch2 does. The Catch2 tag still does the selecting.
  EXPECT_EQ(listed.out,
            "Scenario: Scenarios with given, when and then: test\n\n1 test, 0 benchmarks\n");
}

}  // namespace
