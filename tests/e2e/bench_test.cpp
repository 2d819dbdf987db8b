// Benchmark mode as a user sees it: the fixture's benchmarks measured after its tests or run once
// as tests, in every format. Measured figures vary from run to run, so they are checked for
// their format and then masked; everything else is compared exactly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/spawn.h"

namespace {

using testsupport::normalize_times;
using testsupport::SpawnResult;

// At 48 characters this is the width to which label() pads a benchmark name. It must stay at least
// as long as each "benches::" name given to label(), because the padding is an unsigned
// subtraction that would wrap for a longer one.
const std::string longest_name = "benches::increments_a_counter_behind_a_black_box";

// The environment is rebuilt for each run from the clean one plus one variable, so the tests
// differ only in their arguments and nothing set in the caller's shell needs to be considered.
SpawnResult run(std::vector<std::string> args) {
  testsupport::SpawnOptions options;
  options.args = std::move(args);
  options.env = testsupport::clean_env();
  options.env["UNSTABLE_BOOTSTRAP"] = "1";
  return testsupport::spawn(BENCH_FIXTURE_PATH, options);
}

// "test " + name, filled to the longest benchmark name when it is a benchmark, + " ... ".
std::string label(const std::string& name) {
  std::string text = "test " + name;
  // "benches::checksum" has 17 characters and so gets 31 spaces, while the longest name gets none.
  // Names outside "benches::" stay unpadded even in a run that also holds benchmarks.
  if (name.starts_with("benches::"))
    text.append(longest_name.size() - name.size(), ' ');
  return text + " ... ";
}

// A number grouped by thousands: up to three digits per group, and a first group of any length
// from 10^9 on.
const std::string grouped =
    "(?:[0-9]|[1-9][0-9]{1,2})(?:,[0-9]{3}){0,2}|[1-9][0-9]*(?:,[0-9]{3}){3}";

// Checks every benchmark summary text (after "bench: " or at the start of a log line) for its
// format, the median right-aligned in 11 characters, and replaces its figures by placeholders.
std::string mask_summaries(const std::string& text) {
  // The groups are 1 the prefix, 2 the padding, 3 the median, 4 the deviation and 5 the optional
  // throughput. The numbering holds because grouped uses only non-capturing groups, and the
  // parentheses around it keep its alternation from splitting the whole pattern. The line feed in
  // group 1 is what lets log lines after the first match.
  static const std::regex summary("(^|\n|bench: )( *)(" + grouped + ") ns/iter \\(\\+/- (" +
                                  grouped + ")\\)( = [1-9][0-9]* MB/s)?");
  std::string masked;
  // rest is the start of the text not yet copied. Each match copies what lies before it and moves
  // rest past it, so everything outside a summary reaches the result unchanged.
  auto rest = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), summary), end; it != end; ++it) {
    const std::smatch& m = *it;
    const auto field = static_cast<std::size_t>(m.length(2) + m.length(3));
    // A median of "0" needs ten spaces and "1,234" six, both making 11. A median of 13 characters
    // such as "1,234,567,890" overflows the field and must then have no padding at all. The check
    // has to happen here, since the padding is dropped from the masked text.
    EXPECT_EQ(field, std::max<std::size_t>(11, static_cast<std::size_t>(m.length(3))))
        << "median field of " << m.str();
    masked.append(rest, m[0].first);
    // Group 1 is put back because the match has consumed the line feed or "bench: ". Throughput
    // keeps its own placeholder, so the expected text still shows which benchmarks report one.
    masked += m.str(1) + "M ns/iter (+/- D)" + (m[5].matched ? " = N MB/s" : "");
    rest = m[0].second;
  }
  masked.append(rest, text.cend());
  return masked;
}

// Blank lines are kept as empty strings, so an index counts them too, but the line feed that ends
// the text adds no extra element.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Owns a path, not an open file: the constructor creates nothing, so the file appears when write()
// or a spawned program makes it, and the destructor removes it even when the test returns early.
class TempFile {
 public:
  // The process id keeps parallel runs of the suite apart and the test name keeps tests apart.
  // current_test_info() is null outside a running test, so construct this only inside a test body.
  explicit TempFile(const std::string& name)
      : path_((std::filesystem::temp_directory_path() /
               (name + "." + std::to_string(::getpid()) + "." +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string()) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { std::filesystem::remove(path_); }

  const std::string& path() const { return path_; }
  void write(const std::string& content) const {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    // ASSERT_NE returns from write() alone, which is why write() must return void; the calling
    // test carries on with the failure recorded.
    ASSERT_NE(file, nullptr) << path_;
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
  }

 private:
  std::string path_;
};

// Runs an installed tool on a file; none when the build found no such tool.
std::optional<SpawnResult> run_tool(const std::string& tool, std::vector<std::string> args) {
  // The tool is looked up as a path and not through PATH, so a bare name would be sought in the
  // working directory. An empty result lets the caller skip instead of fail.
  if (!std::filesystem::exists(tool))
    return std::nullopt;
  testsupport::SpawnOptions options;
  options.args = std::move(args);
  options.env = testsupport::clean_env();
  return testsupport::spawn(tool, options);
}

// A benchmark that never iterates has the one sample 0 and no throughput, whatever its bytes.
const std::string never_iterated = "          0 ns/iter (+/- 0)";

TEST(BenchMode, MeasuresBenchmarksOnTheDriversThreadAfterIgnoringTheTests) {
  SpawnResult r = run({"--bench", "--test-threads", "1"});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  // The exact figures are looked for in the raw output, since masking would turn this 0 into M and
  // any median would then pass.
  EXPECT_NE(r.out.find(label("benches::never_iterates") + "bench: " + never_iterated + "\n"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(testsupport::matches_expected("bench/bench_mode.txt",
                                            mask_summaries(normalize_times(r.out))));
}

TEST(BenchMode, WithTestRunsTheTestsInParallelFirst) {
  SpawnResult r = run({"--bench", "--test", "--test-threads", "4"});
  EXPECT_EQ(r.exit_code, 101);
  const std::vector<std::string> lines = lines_of(mask_summaries(normalize_times(r.out)));
  // The iterator arithmetic below reaches the eighth line, so a shorter output has to stop the
  // test here.
  ASSERT_GE(lines.size(), 8u) << r.out;
  EXPECT_EQ(std::set<std::string>(lines.begin() + 2, lines.begin() + 4),
            (std::set<std::string>{label("tests::passes") + "ok", label("tests::prints") + "ok"}));
  const std::vector<std::string> benchmarks(lines.begin() + 4, lines.begin() + 8);
  EXPECT_EQ(benchmarks, (std::vector<std::string>{
                            label("benches::checksum") + "bench: M ns/iter (+/- D) = N MB/s",
                            label("benches::fails") + "FAILED",
                            label(longest_name) + "bench: M ns/iter (+/- D)",
                            label("benches::never_iterates") + "bench: M ns/iter (+/- D)",
                        }));
  // The six entries add up as 2 passed, 1 failed and 3 measured: a benchmark that fails counts as
  // failed and not as measured.
  EXPECT_NE(r.out.find("test result: FAILED. 2 passed; 1 failed; 0 ignored; 3 measured; 0 "
                       "filtered out"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("printed by a passing test"), std::string::npos);
}

TEST(BenchMode, LabelsKeepTheWidthOfBenchmarksThatAreFilteredOut) {
  SpawnResult r = run({"--bench", "--exact", "benches::never_iterates"});
  EXPECT_EQ(r.exit_code, 0);
  // No masking is needed, because the only benchmark left has the fixed figures 0 and 0. The
  // expected file can therefore hold the padding and the median field as they are.
  EXPECT_TRUE(
      testsupport::matches_expected("bench/filtered_benchmark.txt", normalize_times(r.out)));
}

TEST(BenchAsTest, BenchmarksRunOnceAsTests) {
  SpawnResult r = run({"--test-threads", "1"});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_TRUE(
      testsupport::matches_expected("bench/benchmarks_as_tests.txt", normalize_times(r.out)));
}

TEST(BenchListing, NamesBenchmarksAndCountsThem) {
  SpawnResult r = run({"--list"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(testsupport::matches_expected("bench/listing.txt", r.out));
}

TEST(BenchTerse, BenchmarksGetAFullLineAndNoCharacter) {
  SpawnResult serial = run({"--bench", "-q", "--test-threads", "1"});
  EXPECT_EQ(serial.exit_code, 101);
  // A serial run writes the label when the benchmark starts, also before a result character.
  EXPECT_TRUE(testsupport::matches_expected("bench/terse_serial.txt",
                                            mask_summaries(normalize_times(serial.out))));

  SpawnResult parallel = run({"--bench", "--test", "-q", "--test-threads", "4"});
  EXPECT_EQ(parallel.exit_code, 101);
  const std::string out = mask_summaries(normalize_times(parallel.out));
  // Two dots stand for the two tests, and the failing benchmark leaves just an F, directly
  // followed by the next label. Only the start is compared, up to the list of failures.
  EXPECT_TRUE(out.starts_with("\nrunning 6 tests\n.." + label("benches::checksum") +
                              "bench: M ns/iter (+/- D) = N MB/s\nF" + label(longest_name) +
                              "bench: M ns/iter (+/- D)\n" + label("benches::never_iterates") +
                              "bench: M ns/iter (+/- D)\n\nfailures:\n"))
      << out;
}

TEST(BenchJson, BenchmarkEventsCarryMedianDeviationAndThroughput) {
  SpawnResult r = run({"--bench", "-Zunstable-options", "--format", "json"});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("{ \"type\": \"bench\", \"name\": \"benches::never_iterates\", \"median\": "
                       "0, \"deviation\": 0 }\n"),
            std::string::npos)
      << r.out;
  // The patterns accept plain digits only, so a median grouped by commas would stay unmasked and
  // differ from the expected file. The same goes for a throughput of 0, which the next pattern
  // refuses.
  std::string masked =
      std::regex_replace(r.out, std::regex("\"median\": [0-9]+, \"deviation\": [0-9]+"),
                         "\"median\": M, \"deviation\": D");
  masked = std::regex_replace(masked, std::regex("\"mib_per_second\": [1-9][0-9]*"),
                              "\"mib_per_second\": N");
  masked = std::regex_replace(masked, std::regex("\"exec_time\": [0-9.]+ }"), "\"exec_time\": T }");
  EXPECT_TRUE(testsupport::matches_expected("bench/json.jsonl", masked));

  TempFile file("bench_events.json");
  // The raw output is written, because the placeholders M, D, N and T are not JSON.
  file.write(r.out);
  // With -s the whole stream has to parse before the filter yields anything. A missing
  // mib_per_second falls back to 0 and gives false, so only the benchmark with a throughput gives
  // true.
  std::optional<SpawnResult> jq =
      run_tool(JQ_PATH, {"-c", "-s",
                         "[.[] | select(.type == \"bench\") | [.name, (.median | type), "
                         "(.deviation | type), (.mib_per_second // 0 | . > 0)]]",
                         file.path()});
  if (!jq)
    GTEST_SKIP() << "jq is not installed: the events were not parsed";
  EXPECT_EQ(jq->exit_code, 0) << jq->err;
  EXPECT_EQ(jq->out, "[[\"benches::checksum\",\"number\",\"number\",true],[\"" + longest_name +
                         "\",\"number\",\"number\",false],[\"benches::never_iterates\","
                         "\"number\",\"number\",false]]\n");
}

TEST(BenchJunit, BenchmarkTestcasesTakeTheSumOfTheSamplesAsTime) {
  SpawnResult r = run({"--bench", "-Zunstable-options", "--format", "junit"});
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("<testcase classname=\"benchmark::unknown\" "
                       "name=\"benches::never_iterates\" time=\"0\" />"),
            std::string::npos)
      << r.out;
  // $1 puts back everything up to the opening quote of the time. Other testcases and the suite's
  // own attributes are left as they are.
  const std::string masked = std::regex_replace(
      r.out,
      std::regex("(<testcase classname=\"benchmark::unknown\" name=\"[^\"]*\" time=\")"
                 "[0-9]+(?:\\.[0-9]+)?\""),
      "$1T\"");
  EXPECT_TRUE(testsupport::matches_expected("bench/junit.xml", masked));

  TempFile file("bench_report.xml");
  file.write(r.out);
  // A time that is not a number compares false in XPath and would not be counted, so the count
  // also checks that the times are numeric.
  std::optional<SpawnResult> xmllint = run_tool(
      XMLLINT_PATH,
      {"--xpath", "count(//testcase[@classname='benchmark::unknown'][@time >= 0])", file.path()});
  if (!xmllint)
    GTEST_SKIP() << "xmllint is not installed: the document was not parsed";
  EXPECT_EQ(xmllint->exit_code, 0) << xmllint->err;
  // Some versions end the number with a line feed.
  EXPECT_EQ(std::regex_replace(xmllint->out, std::regex("\n$"), ""), "3");
}

TEST(BenchLogFile, HoldsTheSummaryTextAsTheResult) {
  TempFile log("bench_log.txt");
  SpawnResult listed = run({"--list", "--logfile", log.path()});
  EXPECT_EQ(listed.exit_code, 0);
  EXPECT_TRUE(testsupport::matches_expected("bench/log_of_listing.txt",
                                            testsupport::read_file(log.path())));

  SpawnResult ran = run({"--bench", "--test-threads", "1", "--logfile", log.path()});
  EXPECT_EQ(ran.exit_code, 101);
  const std::string content = testsupport::read_file(log.path());
  // In the log the summary comes first and the name last, with no "bench: " before it. This is the
  // line-start case that mask_summaries accepts.
  EXPECT_NE(content.find("\n" + never_iterated + " benches::never_iterates\n"), std::string::npos)
      << content;
  EXPECT_TRUE(testsupport::matches_expected("bench/log_of_run.txt", mask_summaries(content)));
}

}  // namespace
