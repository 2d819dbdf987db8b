// The terse, JSON and JUnit formats as a user gets them, from the formats fixture (whose names,
// messages and output hold everything these formats must escape), a generated table of 89
// tests and the two programs. JSON lines are read back with jq, documents with xmllint.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/scratch.h"
#include "tests/support/spawn.h"

namespace {

using testsupport::SpawnResult;
using Env = std::map<std::string, std::string>;

// Unlocks -Zunstable-options, which the json and junit formats and --ensure-time need.
const Env unstable = {{"UNSTABLE_BOOTSTRAP", "1"}};
// For --ensure-time as well: unit tests fail from 5 ms on, so the fixture's slow test does, and
// the other kinds get limits that no test of the fixture comes near.
const Env timed = {{"UNSTABLE_BOOTSTRAP", "1"},
                   {"TEST_TIME_UNIT", "1,5"},
                   {"TEST_TIME_INTEGRATION", "60000,120000"},
                   {"TEST_TIME_DOCTEST", "60000,120000"}};

using testsupport::run;

SpawnResult fixture(std::vector<std::string> args, const Env& extra = {}) {
  return run(FORMATS_FIXTURE_PATH, std::move(args), extra);
}

// Run times replaced, and the source position of the raised failure, which moves with every edit
// of the fixture.
std::string normalize(std::string text) {
  static const std::regex position("formats_fixture\\.cpp:[0-9]+:[0-9]+:");
  return std::regex_replace(testsupport::normalize_times(std::move(text)), position,
                            "formats_fixture.cpp:L:C:");
}

// The measured benchmark's figures, which differ from run to run.
std::string normalize_bench(const std::string& text) {
  static const std::regex figures("bench: +[0-9,]+ ns/iter \\(\\+/- [0-9,]+\\) = [0-9]+ MB/s");
  return std::regex_replace(text, figures, "bench: N ns/iter (+/- N) = N MB/s");
}

// Every "exec_time" must be the plain shortest form: no exponent, no trailing zero.
std::string normalize_json_times(const std::string& text) {
  static const std::regex time("\"exec_time\": ([^ ,}]*)");
  static const std::regex plain("(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?");
  for (std::sregex_iterator it(text.begin(), text.end(), time), end; it != end; ++it)
    EXPECT_TRUE(std::regex_match((*it)[1].str(), plain)) << (*it)[0];
  return std::regex_replace(normalize(text), time, "\"exec_time\": T");
}

testing::AssertionResult tools_installed() {
  if (std::system("command -v jq xmllint iconv >/dev/null 2>&1") == 0)
    return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "jq, xmllint and iconv are needed (tools/install-deps installs them)";
}

// Each line of the stream on its own is one JSON object, and the stream is valid UTF-8 (jq
// reads invalid bytes leniently, so iconv checks them).
void expect_json_lines(const std::string& stream) {
  ASSERT_FALSE(stream.empty());
  ASSERT_EQ(stream.back(), '\n');
  EXPECT_TRUE(testsupport::pipe_through("iconv -f UTF-8 -t UTF-8 >/dev/null", stream)) << stream;
  const auto objects = testsupport::pipe_through("jq -R -r 'fromjson | type'", stream);
  ASSERT_TRUE(objects) << stream;
  std::string expected;
  for (char c : stream) {
    if (c == '\n')
      expected += "object\n";
  }
  EXPECT_EQ(*objects, expected);
}

// The values of a jq filter over every line of the stream, as jq reads them back.
std::vector<std::string> json_values(const std::string& stream, const std::string& filter) {
  const auto out =
      testsupport::pipe_through("jq -R -j 'fromjson | " + filter + " | ., \"\\u0000\"'", stream);
  EXPECT_TRUE(out) << filter;
  std::vector<std::string> values;
  std::size_t start = 0;
  for (std::size_t nul; out && (nul = out->find('\0', start)) != std::string::npos;
       start = nul + 1) {
    values.push_back(out->substr(start, nul - start));
  }
  return values;
}

// A one-line document that xmllint accepts, and the results of XPath expressions over it.
class Document {
 public:
  explicit Document(std::string text) : text_(std::move(text)) {}

  void expect_well_formed_line() const {
    ASSERT_FALSE(text_.empty());
    EXPECT_EQ(text_.find('\n'), text_.size() - 1) << text_;
    EXPECT_TRUE(text_.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><testsuites>"));
    EXPECT_TRUE(testsupport::pipe_through("xmllint --noout -", text_)) << text_;
  }

  // The expression's value as XPath's string() gives it.
  std::string string(const std::string& expression) const {
    auto out = testsupport::pipe_through("xmllint --xpath 'string(" + expression + ")' -", text_);
    EXPECT_TRUE(out) << expression;
    if (out && !out->empty() && out->back() == '\n')
      out->pop_back();
    return out.value_or("");
  }

 private:
  std::string text_;
};

// The fixture's nasty text as jq and xmllint read it back. Its invalid sequences are U+FFFD in
// both; the escape character is U+FFFD too in XML, which does not allow it.
const std::string fffd = "\xEF\xBF\xBD";
const std::string tail = " caf\xC3\xA9 \xE6\x97\xA5 ";
const std::string decoded = R"("q" \b\)"
                            "\t\x1b[1m\x7f" +
                            fffd + fffd + "(" + tail + "]]> <? & <tag>";
const std::string xml_read = R"("q" \b\)"
                             "\t" +
                             fffd + "[1m\x7f" + fffd + fffd + "(" + tail + "]]> <? & <tag>";
// The debug rendering of the text in failure messages, without its quotation marks.
const std::string debug =
    R"(\"q\" \\b\\\t\u{1b}[1m\u{7f})" + fffd + fffd + "(" + tail + "]]> <? & <tag>";

// The message of the should-panic test whose failure lacks the expected text.
const std::string message =
    "panic did not contain expected string\n      panic message: `\"haystack " + debug +
    "\"`,\n expected substring: `\"needle " + debug + "\"`";

// What the failing test prints, followed by the report of its raised failure, with the nasty
// text in the given form.
std::string failed_output_with(const std::string& text) {
  return "before the failure: " + text + "\nthread 'adv::failed " + text +
         "' panicked at tests/fixtures/formats_fixture.cpp:L:C:\nfailing: " + text +
         "\nnote: run with `TEST_BACKTRACE=1` environment variable to display a backtrace\n";
}
const std::string failed_output = failed_output_with(decoded);
const std::string passes_output = decoded + "\n\n<?xml version=\"1.0\"?> ]]]]>";

TEST(Terse, MixedRun) {
  const SpawnResult r = fixture({"-q", "--test-threads", "1"});
  EXPECT_EQ(r.exit_code, 101);
  // A benchmark run as a test still gets its label, since its name is aligned.
  EXPECT_TRUE(testsupport::matches_expected("formats/terse_mixed_run.txt", normalize(r.out)));
}

TEST(Terse, TimedRunWithBenchmarksAndSuccesses) {
  const SpawnResult r = fixture({"-Zunstable-options", "--format", "terse", "--test-threads", "1",
                                 "--ensure-time", "--bench", "--test", "--show-output"},
                                timed);
  EXPECT_EQ(r.exit_code, 101);
  // The time failure is an "F" but is not listed in the failures section.
  EXPECT_TRUE(testsupport::matches_expected("formats/terse_timed_run.txt",
                                            normalize_bench(normalize(r.out))));
}

TEST(Terse, OnlyTimeFailuresStillWriteTheFailuresSection) {
  const SpawnResult r = fixture({"-Zunstable-options", "-q", "--ensure-time", "adv::slow"}, timed);
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_TRUE(
      testsupport::matches_expected("formats/terse_only_time_failures.txt", normalize(r.out)));
}

TEST(Terse, IgnoreMessageOnlyForARunOfOneIgnoredTest) {
  struct Case {
    const char* filter;
    const char* golden;
  };
  const Case cases[] = {
      {"adv::ignored ", "formats/terse_ignored_with_message.txt"},
      {"adv::ignored_bare", "formats/terse_ignored_bare.txt"},
      {"adv::ignored", "formats/terse_two_ignored.txt"},
  };
  for (const Case& c : cases) {
    const SpawnResult r = fixture({"-q", c.filter});
    EXPECT_EQ(r.exit_code, 0) << c.filter;
    EXPECT_TRUE(testsupport::matches_expected(c.golden, normalize(r.out))) << c.filter;
  }
}

TEST(Terse, ProgressAfterEvery88Results) {
  struct Case {
    std::vector<std::string> args;
    const char* golden;
  };
  const Case cases[] = {
      {{"-q"}, "formats/terse_progress_89.txt"},
      {{"--format", "terse", "--skip", "t88"}, "formats/terse_progress_88.txt"},
  };
  for (const Case& c : cases) {
    const SpawnResult r = run(PROGRESS_FIXTURE_PATH, c.args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(testsupport::matches_expected(c.golden, normalize(r.out)));
  }
}

TEST(Terse, ProgramRun) {
  const SpawnResult r = run(TALLIES4_PATH, {"-q"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(testsupport::matches_expected("formats/terse_program_run.txt", normalize(r.out)));
}

// The run's output is buffered, but a serial run's label reaches the reader before its test
// runs: the fixture's test waits until the reader has seen it.
TEST(Pretty, SerialLabelIsReadWhileItsTestRuns) {
  testsupport::TempDir dir("label_while_running");
  const std::string seen = (dir.path() / "seen").string();
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    setenv("LABEL_SEEN", seen.c_str(), 1);
    execl(LABEL_FIXTURE_PATH, LABEL_FIXTURE_PATH, "--test-threads", "1", nullptr);
    _exit(127);
  }
  close(out[1]);
  const std::string label = "test label::waits_for_its_reader ... ";
  std::string text;
  char buffer[4096];
  while (text.find(label) == std::string::npos) {
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0)
      break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (text.find(label) != std::string::npos)
    std::fclose(std::fopen(seen.c_str(), "w"));
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  EXPECT_EQ(normalize(text), "\nrunning 1 test\n" + label +
                                 "ok\n\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 "
                                 "measured; 0 filtered out; finished in X.XXs\n\n");
}

TEST(Listing, TerseHasNoTotalsAndJunitListsAsPretty) {
  for (const char* terse : {"-q", "--format=terse"}) {
    const SpawnResult r = fixture({"--list", terse});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(testsupport::matches_expected("formats/listing_terse.txt", r.out)) << terse;
  }
  const SpawnResult junit =
      fixture({"-Zunstable-options", "--list", "--format", "junit"}, unstable);
  EXPECT_EQ(junit.exit_code, 0);
  EXPECT_TRUE(testsupport::matches_expected("formats/listing_junit.txt", junit.out));
}

TEST(Json, MixedRun) {
  ASSERT_TRUE(tools_installed());
  const SpawnResult r =
      fixture({"-Zunstable-options", "--format", "json", "--test-threads", "1"}, unstable);
  EXPECT_EQ(r.exit_code, 101);
  expect_json_lines(r.out);
  EXPECT_TRUE(
      testsupport::matches_expected("formats/json_mixed_run.jsonl", normalize_json_times(r.out)));

  // What a consumer reads back: the decoded texts, U+FFFD for the invalid bytes.
  EXPECT_EQ(json_values(r.out, R"(select(.type == "test" and .event == "started") | .name)"),
            (std::vector<std::string>{
                "adv::failed " + decoded, "adv::failed_with_message " + decoded,
                "adv::ignored " + decoded, "adv::ignored_bare", "adv::passes " + decoded,
                "adv::slow::" + decoded, "bench::idle", "bench::measured",
                "doc/lib.rs - item (line 3)", "integration_case"}));
  EXPECT_EQ(json_values(r.out, "select(.message) | .message"),
            (std::vector<std::string>{message, "reason " + decoded + "\nsecond line"}));
  std::vector<std::string> outputs = json_values(r.out, "select(.stdout) | .stdout");
  for (std::string& output : outputs)
    output = normalize(output);
  // The returned error follows what the test printed.
  EXPECT_EQ(outputs, (std::vector<std::string>{failed_output, "said: " + decoded +
                                                                  "\nthe test returned an error: "
                                                                  "haystack " +
                                                                  decoded + "\n"}));
}

TEST(Json, TimedRunWithBenchmarksAndShownOutput) {
  ASSERT_TRUE(tools_installed());
  const SpawnResult r = fixture({"-Zunstable-options", "--format", "json", "--test-threads", "1",
                                 "--ensure-time", "--bench", "--test", "--show-output"},
                                timed);
  EXPECT_EQ(r.exit_code, 101);
  expect_json_lines(r.out);
  static const std::regex measured(
      R"("median": [1-9][0-9]*, "deviation": [0-9]+, "mib_per_second": [1-9][0-9]* \})");
  const std::string text =
      std::regex_replace(normalize_json_times(r.out), measured,
                         R"("median": N, "deviation": N, "mib_per_second": N })");
  EXPECT_TRUE(testsupport::matches_expected("formats/json_timed_run.jsonl", text));
  // Times are seconds: the slow test slept 30 ms.
  EXPECT_EQ(json_values(r.out, "select(.reason) | .exec_time >= 0.03"),
            std::vector<std::string>{"true"});
  EXPECT_EQ(json_values(r.out, R"(select(.event == "ok" and .stdout) | .stdout)"),
            std::vector<std::string>{passes_output});
}

TEST(Json, Listing) {
  ASSERT_TRUE(tools_installed());
  const SpawnResult r = fixture({"-Zunstable-options", "--format", "json", "--list"}, unstable);
  EXPECT_EQ(r.exit_code, 0);
  expect_json_lines(r.out);
  EXPECT_TRUE(testsupport::matches_expected("formats/json_listing.jsonl", r.out));
  EXPECT_EQ(
      json_values(r.out, "select(.ignore) | .ignore_message, .source_path"),
      (std::vector<std::string>{"reason " + decoded + "\nsecond line", "src/" + decoded + ".cpp",
                                "", "tests/fixtures/formats_fixture.cpp"}));
}

TEST(Json, ProgramRunWithShuffleSeedAndListing) {
  ASSERT_TRUE(tools_installed());
  const SpawnResult r =
      run(MAYBES2_PATH,
          {"-Zunstable-options", "--format", "json", "--shuffle-seed", "7", "--test-threads", "1"},
          unstable);
  EXPECT_EQ(r.exit_code, 0);
  expect_json_lines(r.out);
  // Seed 7 swaps the two tests.
  EXPECT_TRUE(
      testsupport::matches_expected("formats/json_program_run.jsonl", normalize_json_times(r.out)));

  const SpawnResult listing =
      run(TALLIES4_PATH, {"-Zunstable-options", "--format", "json", "--list"}, unstable);
  EXPECT_EQ(listing.exit_code, 0);
  expect_json_lines(listing.out);
  EXPECT_EQ(json_values(listing.out, R"(keys_unsorted | join(","))"),
            (std::vector<std::string>{
                "type,event",
                "type,event,name,ignore,ignore_message,source_path,start_line,start_col,end_line,"
                "end_col",
                "type,event,name,ignore,ignore_message,source_path,start_line,start_col,end_line,"
                "end_col",
                "type,event,name,ignore,ignore_message,source_path,start_line,start_col,end_line,"
                "end_col",
                "type,event,name,ignore,ignore_message,source_path,start_line,start_col,end_line,"
                "end_col",
                "type,event,tests,benchmarks,total,ignored",
            }));
  EXPECT_EQ(json_values(listing.out, "select(.name) | .name"),
            (std::vector<std::string>{"tests::factorial_of_0", "tests::factorial_of_1",
                                      "tests::factorial_of_2", "tests::factorial_of_4"}));
}

TEST(Junit, MixedRunDocument) {
  ASSERT_TRUE(tools_installed());
  const SpawnResult r =
      fixture({"-Zunstable-options", "--format", "junit", "--test-threads", "1"}, unstable);
  EXPECT_EQ(r.exit_code, 101);
  Document(r.out).expect_well_formed_line();
  // Without time reporting every time is 0; benchmarks run as tests are plain test cases.
  EXPECT_TRUE(testsupport::matches_expected("formats/junit_mixed_run.xml", normalize(r.out)));
}

TEST(Junit, TimedRunWithBenchmarksReadsBack) {
  ASSERT_TRUE(tools_installed());
  const SpawnResult r = fixture({"-Zunstable-options", "--format", "junit", "--test-threads", "1",
                                 "--ensure-time", "--bench", "--test", "--show-output"},
                                timed);
  EXPECT_EQ(r.exit_code, 101);
  const Document doc(r.out);
  doc.expect_well_formed_line();

  const std::string suite = "/testsuites/testsuite";
  EXPECT_EQ(doc.string("count(/testsuites/*)"), "1");
  EXPECT_EQ(doc.string(suite + "/@failures"), "3");
  EXPECT_EQ(doc.string(suite + "/@tests"), "10");
  EXPECT_EQ(doc.string(suite + "/@skipped"), "2");
  EXPECT_EQ(doc.string(suite + "/@errors"), "0");
  // Ignored tests are only counted.
  EXPECT_EQ(doc.string("count(//testcase)"), "8");
  EXPECT_EQ(doc.string("count(" + suite + "/system-out[not(node())])"), "1");
  EXPECT_EQ(doc.string("count(" + suite + "/system-err[not(node())])"), "1");

  struct Case {
    std::string class_name;
    std::string name;
    std::string failure_type;  // empty: no failure element
    std::optional<std::string> output;
  };
  const Case cases[] = {
      {"unknown", "adv::failed " + xml_read, "assert", failed_output_with(xml_read)},
      {"unknown", "adv::failed_with_message " + xml_read, "assert",
       "said: " + xml_read + "\nthe test returned an error: haystack " + xml_read + "\n"},
      {"unknown", "adv::passes " + xml_read, "", xml_read + "\n\n<?xml version=\"1.0\"?> ]]]]>"},
      {"adv::slow", xml_read, "timeout", std::nullopt},
      {"doc/lib.rs", "item (line 3)", "", std::nullopt},
      {"integration", "integration_case", "", std::nullopt},
      {"benchmark::unknown", "bench::idle", "", std::nullopt},
      {"benchmark::unknown", "bench::measured", "", std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string testcase = "//testcase[" + std::to_string(i + 1) + "]";
    EXPECT_EQ(doc.string(testcase + "/@classname"), c.class_name) << i;
    EXPECT_EQ(doc.string(testcase + "/@name"), c.name) << i;
    EXPECT_EQ(doc.string("count(" + testcase + "/failure)"), c.failure_type.empty() ? "0" : "1")
        << i;
    EXPECT_EQ(doc.string(testcase + "/failure/@type"), c.failure_type) << i;
    EXPECT_EQ(doc.string("count(" + testcase + "/system-out)"), c.output ? "1" : "0") << i;
    if (c.output) {
      EXPECT_EQ(normalize(doc.string(testcase + "/system-out")), *c.output) << i;
    }
  }
  // The failure without a message of the runner's has no message attribute; the other keeps
  // its lines.
  EXPECT_EQ(doc.string("count(//testcase[1]/failure/@message)"), "0");
  EXPECT_EQ(doc.string("//testcase[2]/failure/@message"), message);

  // Times in seconds as shortest plain decimals; a benchmark's is its summary's sum.
  static const std::regex time_attribute("time=\"([^\"]*)\"");
  static const std::regex plain("(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?");
  for (std::sregex_iterator it(r.out.begin(), r.out.end(), time_attribute), end; it != end; ++it)
    EXPECT_TRUE(std::regex_match((*it)[1].str(), plain)) << (*it)[0];
  EXPECT_EQ(doc.string("//testcase[4]/@time >= 0.03"), "true");
  EXPECT_EQ(doc.string("//testcase[7]/@time"), "0");
  EXPECT_EQ(doc.string("//testcase[8]/@time > 0"), "true");
}

TEST(Junit, PassingProgramRun) {
  ASSERT_TRUE(tools_installed());
  const SpawnResult r = run(
      MAYBES2_PATH, {"-Zunstable-options", "--format", "junit", "--test-threads", "1"}, unstable);
  EXPECT_EQ(r.exit_code, 0);
  Document(r.out).expect_well_formed_line();
  EXPECT_TRUE(testsupport::matches_expected("formats/junit_program_run.xml", r.out));
}

}  // namespace
